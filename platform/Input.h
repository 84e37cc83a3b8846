#pragma once
// Touches, the mouse, and the UI event system's test whether a pointer is over a UI element.
//
// What the device reports (tests, the desktop front end) goes in through the Report... calls. A report
// shows from the next frame on, each finger (and the mouse) taking at most one report per frame, so a
// tap reported at once still shows a began frame and then an ended frame. A began or moved touch is
// stationary in the frames after; an ended or cancelled touch is gone the frame after.
//
// The keyboard reports keys, committed text (typed or pasted) and an input method's composition. All
// reports of one frame show together in the next frame, in the order they came, and only in it.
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

// The keys the UI reacts to. Escape is also what a phone's back key means (back, close).
enum class KeyCode { None, Backspace, Delete, LeftArrow, RightArrow, Home, End, Return, Escape };

// One keyboard report: a key pressed (again while held), text committed, or the text an input method
// is composing (empty when the composition ends without text).
struct KeyboardReport {
  enum class Kind { Key, Text, Composition };
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;
  std::string text;  // UTF-8
  int cursor = 0;    // a composition's caret, in characters into `text`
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

  // Device reports.
  static void ReportTouchBegan(int fingerId, Vector2 position);
  static void ReportTouchMoved(int fingerId, Vector2 position);
  static void ReportTouchEnded(int fingerId, Vector2 position);
  static void ReportTouchCanceled(int fingerId);
  static void ReportMouseMoved(Vector2 position);
  static void ReportMouseDown(int button, Vector2 position);
  static void ReportMouseUp(int button, Vector2 position);

  // Whether the key was pressed this frame.
  static bool GetKeyDown(KeyCode key);
  // This frame's keyboard reports, in order.
  static std::vector<KeyboardReport> keyboard();
  static void ReportKeyDown(KeyCode key);
  static void ReportText(std::string text);
  static void ReportComposition(std::string text, int cursor);

  // Forgets every touch, the mouse and pending reports; runs on Application::Reset too.
  static void Clear();
};

class Selectable;

// The UI event system. Once a frame, before the updates, it turns the touches (and the mouse, while
// no finger is down) into presses, clicks and drags of the UI under them: a press lands on the nearest
// control (Selectable) at or above the topmost hit element; lifting the pointer over that same
// control clicks it. A pointer that travels kDragThreshold pixels starts a drag of the nearest object
// above the hit element that takes drags (a scroll view, swipeable pages: see PointerEventData.h),
// which cancels its press. A press also moves the keyboard focus (to the text field pressed, or away),
// and the focused field then takes the frame's keyboard reports.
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
