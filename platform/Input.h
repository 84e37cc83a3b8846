#pragma once
// Touches, the mouse, and the UI event system's test whether a pointer is over a UI element.
//
// What the device reports (tests, the desktop front end) goes in through the Report... calls. A report
// shows from the next frame on, each finger (and the mouse) taking at most one report per frame, so a
// tap reported at once still shows a began frame and then an ended frame. A began or moved touch is
// stationary in the frames after; an ended or cancelled touch is gone the frame after.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the finger's previous report
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

class Input {
 public:
  // Fingers on the screen this frame, in the order they touched down.
  static int touchCount();
  // A default touch (logged) for an index out of range.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();

  // Mouse buttons 0 (left), 1 (right), 2 (middle).
  static Vector3 mousePosition();
  static bool mousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // The characters typed for this frame (UTF-8), "\b" for each backspace and "\n" for return; the
  // same for every reader of the frame. Typed text shows in the frame after its report only.
  static std::string inputString();

  // Device reports.
  static void ReportText(const std::string& utf8);
  static void ReportTouchBegan(int fingerId, Vector2 position);
  static void ReportTouchMoved(int fingerId, Vector2 position);
  static void ReportTouchEnded(int fingerId, Vector2 position);
  static void ReportTouchCanceled(int fingerId);
  static void ReportMouseMoved(Vector2 position);
  static void ReportMouseDown(int button, Vector2 position);
  static void ReportMouseUp(int button, Vector2 position);

  // Forgets every touch, the mouse and pending reports; runs on Application::Reset too.
  static void Clear();
};

class Selectable;

// The UI event system. Once a frame, before the updates, it turns the touches (and the mouse, while
// no finger is down) into presses, clicks and drags of the UI under them: a press lands on the nearest
// control (Selectable) at or above the topmost hit element; lifting the pointer over that same
// control clicks it. A pointer that travels kDragThreshold pixels starts a drag of the nearest object
// above the hit element that takes drags (a scroll view, swipeable pages: see PointerEventData.h),
// which cancels its press.
class EventSystem {
 public:
  static constexpr int kMousePointerId = -1;
  static constexpr float kDragThreshold = 10;

  // Whether a UI element that catches pointer hits lies under the pointer: the mouse (-1) once the
  // mouse has been reported, or a finger on the screen this frame.
  static bool IsPointerOverGameObject(int pointerId = kMousePointerId);
  // The topmost such element under a screen point (later siblings and higher canvases on top); null
  // when none.
  static GameObject* RaycastUI(Vector2 screenPoint);

  // The control a press at the point would land on; null when none.
  static Selectable* ControlAt(Vector2 screenPoint);

  // One frame of pointer handling; Application::Step calls it.
  static void Process();
  // Whether some pointer holds the control pressed now (a renderer shows it pressed).
  static bool IsPressed(const Selectable* control);
  // Forgets every pointer; runs on Application::Reset too.
  static void Clear();
};

}  // namespace platform
