#pragma once
// A four-corner colour gradient over the graphic on the same object (labels and images), on while the
// component is enabled. The renderer multiplies it into the graphic's own colour.
#include <memory>

#include "platform/GameObject.h"
#include "platform/ui/Color.h"

namespace platform {

class VertexGradient : public Component {
 public:
  Color topLeft = Color::white();
  Color topRight = Color::white();
  Color bottomLeft = Color::white();
  Color bottomRight = Color::white();

  std::shared_ptr<Component> CloneComponent() const override {
    auto c = std::make_shared<VertexGradient>();
    c->topLeft = topLeft;
    c->topRight = topRight;
    c->bottomLeft = bottomLeft;
    c->bottomRight = bottomRight;
    c->set_enabled(enabled());
    return c;
  }
};

}  // namespace platform
