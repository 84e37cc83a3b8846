#pragma once
// The in-app purchase manager. Until the store layer is built its catalogue is empty: a purchase
// request finds no product, is logged, and tells no listener.
#include <string>

#include "core/util/Singleton.h"

namespace zelko {

class IAPManager : public SingletonMono<IAPManager> {
 public:
  // Starts buying the store product; a product outside the catalogue is logged and nothing else happens.
  static void DoPurchase(const std::string& productId);
  // Registers the packages' products with the store layer; there is no store layer yet.
  void Init();
};

}  // namespace zelko
