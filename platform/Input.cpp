/*
 * Turns queued device reports into the touch, mouse and text state of the current frame. Touch and
 * mouse reports are stamped for the next frame and queued; the getters run Sync before they
 * answer, which replays the frames since the last read, ageing old phases and then applying the
 * reports that are due. Typed text takes its own path through inputString and is dropped when its
 * frame passes unread. It all lives in one InputState, which Clear replaces whole.
 */
#include "platform/Input.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

enum class ReportKind { Began, Moved, Ended, Canceled, MouseMove, MouseDown, MouseUp };

struct Report {
  ReportKind kind;
  int id;  // finger id, or mouse button
  Vector2 position;
  // First frame the report may show in: the frame of the call plus one.
  long long notBefore;
};

struct Finger {
  Touch touch;
  long long frame;  // when the phase was set
};

struct InputState {
  std::vector<Finger> fingers;  // in touch-down order
  std::deque<Report> touchReports;
  std::deque<Report> mouseReports;
  long long synced = 0;
  bool mouseSeen = false;
  Vector2 mouse;
  bool buttons[3] = {false, false, false};
  // Frames of the latest press and release of each button, -1 until there is one. They are
  // compared with the current frame, so they never need clearing.
  long long downFrame[3] = {-1, -1, -1};
  long long upFrame[3] = {-1, -1, -1};
  // Typed text, with the frame it shows from; the text of the frame read last.
  std::deque<std::pair<long long, std::string>> typed;
  long long textFrame = -1;
  std::string text;
};

InputState& S() {
  static InputState state;
  return state;
}

// Initialized for its side effect, adding the reset hook; the value itself carries nothing.
const bool kRegistered = [] {
  Application::AddResetHook([] { Input::Clear(); });
  return true;
}();

// The pointer goes stale once the list of fingers grows or shrinks, so use it before either
// happens.
Finger* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.touch.fingerId == id) return &f;
  return nullptr;
}

void ApplyTouch(const Report& r, long long frame) {
  auto& s = S();
  Finger* f = FindFinger(r.id);
  switch (r.kind) {
    case ReportKind::Began: {
      Touch t;
      t.fingerId = r.id;
      t.position = r.position;
      t.phase = TouchPhase::Began;
      // A finger still on the screen restarts in place and keeps its index; a new one goes to the
      // end, which keeps touch-down order.
      if (f) {
        f->touch = t;
        f->frame = frame;
      } else {
        s.fingers.push_back({t, frame});
      }
      return;
    }
    case ReportKind::Moved:
    case ReportKind::Ended: {
      if (!f) {
        Log::Warning("Input: finger " + std::to_string(r.id) + " is not on the screen; report ignored");
        return;
      }
      f->touch.deltaPosition = r.position - f->touch.position;
      f->touch.position = r.position;
      f->touch.phase = r.kind == ReportKind::Moved ? TouchPhase::Moved : TouchPhase::Ended;
      f->frame = frame;
      return;
    }
    case ReportKind::Canceled:
      if (!f) return;
      // A cancel report carries no real position, so the touch stays where it was last seen, with
      // no movement.
      f->touch.deltaPosition = {};
      f->touch.phase = TouchPhase::Canceled;
      f->frame = frame;
      return;
    default:
      return;
  }
}

void ApplyMouse(const Report& r, long long frame) {
  auto& s = S();
  s.mouseSeen = true;
  s.mouse = r.position;
  // Pressing a button that is already down, or releasing one that is up, still moves the pointer
  // but leaves the button's frames alone.
  if (r.kind == ReportKind::MouseDown && !s.buttons[r.id]) {
    s.buttons[r.id] = true;
    s.downFrame[r.id] = frame;
  } else if (r.kind == ReportKind::MouseUp && s.buttons[r.id]) {
    s.buttons[r.id] = false;
    s.upFrame[r.id] = frame;
  }
}

// True when further frames would change nothing: no report waits and no finger has a phase left to
// age or to leave with.
bool Settled() {
  auto& s = S();
  if (!s.touchReports.empty() || !s.mouseReports.empty()) return false;
  return std::all_of(s.fingers.begin(), s.fingers.end(),
                     [](const Finger& f) { return f.touch.phase == TouchPhase::Stationary; });
}

// Brings the state to the current frame, frame by frame, as a device that was read every frame would.
void Sync() {
  (void)kRegistered;
  auto& s = S();
  const long long now = Time::frameCount();
  // If the count went from 500 back to 3, the loop below would otherwise stand still until frame
  // 501.
  if (now < s.synced) s.synced = now;  // the engine was reset
  // Take a tap whose began and ended reports both come in frame 10, first read in frame 20. Frame
  // 11 applies the began, 12 ages it to stationary and then applies the ended, and 13 removes the
  // finger. Nothing is left to change, so the other frames are skipped and synced becomes 20.
  while (s.synced < now) {
    const long long f = ++s.synced;
    // Age what earlier frames set.
    for (auto& finger : s.fingers) {
      if (finger.frame >= f) continue;
      if (finger.touch.phase == TouchPhase::Began || finger.touch.phase == TouchPhase::Moved) {
        finger.touch.phase = TouchPhase::Stationary;
        finger.touch.deltaPosition = {};
      }
    }
    // A touch that ended in frame 12 can be read in 12 and leaves in 13. This runs before the
    // reports, so the same finger touching down again in 13 gets a new entry at the end.
    std::erase_if(s.fingers, [f](const Finger& finger) {
      return finger.frame < f &&
             (finger.touch.phase == TouchPhase::Ended || finger.touch.phase == TouchPhase::Canceled);
    });
    // One report per finger per frame, in the order they came.
    std::vector<int> used;
    for (auto it = s.touchReports.begin(); it != s.touchReports.end();) {
      if (it->notBefore > f || std::find(used.begin(), used.end(), it->id) != used.end()) {
        used.push_back(it->id);  // later reports of this finger wait behind it
        ++it;
        continue;
      }
      used.push_back(it->id);
      ApplyTouch(*it, f);
      it = s.touchReports.erase(it);
    }
    // Moves and buttons share one queue, so a press and a release both reported in frame 10 show
    // in 11 and 12.
    if (!s.mouseReports.empty() && s.mouseReports.front().notBefore <= f) {
      ApplyMouse(s.mouseReports.front(), f);
      s.mouseReports.pop_front();
    }
    if (Settled()) s.synced = now;
  }
}

void Queue(std::deque<Report>& queue, ReportKind kind, int id, Vector2 position) {
  (void)kRegistered;
  Sync();
  queue.push_back({kind, id, position, Time::frameCount() + 1});
}

// Keeps indexes within the three-element button arrays: reports are tested before they are queued,
// and reads before they index.
bool ValidButton(int button) {
  if (button >= 0 && button <= 2) return true;
  Log::Error("Input: mouse button " + std::to_string(button) + " does not exist");
  return false;
}

}  // namespace

int Input::touchCount() {
  Sync();
  return static_cast<int>(S().fingers.size());
}

Touch Input::GetTouch(int index) {
  Sync();
  auto& fingers = S().fingers;
  if (index < 0 || index >= static_cast<int>(fingers.size())) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of range");
    return {};
  }
  return fingers[static_cast<size_t>(index)].touch;
}

std::vector<Touch> Input::touches() {
  Sync();
  std::vector<Touch> out;
  for (const auto& f : S().fingers) out.push_back(f.touch);
  return out;
}

Vector3 Input::mousePosition() {
  Sync();
  return Vector3(S().mouse);
}

bool Input::mousePresent() {
  Sync();
  return S().mouseSeen;
}

bool Input::GetMouseButton(int button) {
  if (!ValidButton(button)) return false;
  Sync();
  return S().buttons[button];
}

bool Input::GetMouseButtonDown(int button) {
  if (!ValidButton(button)) return false;
  Sync();
  // Holds for every caller during the frame the press was applied in, and lapses when the count
  // moves on.
  return S().downFrame[button] == Time::frameCount();
}

bool Input::GetMouseButtonUp(int button) {
  if (!ValidButton(button)) return false;
  Sync();
  return S().upFrame[button] == Time::frameCount();
}

std::string Input::inputString() {
  (void)kRegistered;
  auto& s = S();
  const long long now = Time::frameCount();
  // Only the first read of a frame empties the text; later reads return the same string. With "a"
  // and "b" reported in frame 4, each read in frame 5 gives "ab", while a first read in frame 6
  // gives nothing.
  if (s.textFrame != now) {
    s.textFrame = now;
    s.text.clear();
  }
  // Text of a frame that nobody read is gone, as a device that was read every frame would have it.
  while (!s.typed.empty() && s.typed.front().first <= now) {
    if (s.typed.front().first == now) s.text += s.typed.front().second;
    s.typed.pop_front();
  }
  return s.text;
}

void Input::ReportText(const std::string& utf8) {
  (void)kRegistered;
  if (!utf8.empty()) S().typed.push_back({Time::frameCount() + 1, utf8});
}

void Input::ReportTouchBegan(int fingerId, Vector2 position) {
  Queue(S().touchReports, ReportKind::Began, fingerId, position);
}
void Input::ReportTouchMoved(int fingerId, Vector2 position) {
  Queue(S().touchReports, ReportKind::Moved, fingerId, position);
}
void Input::ReportTouchEnded(int fingerId, Vector2 position) {
  Queue(S().touchReports, ReportKind::Ended, fingerId, position);
}
void Input::ReportTouchCanceled(int fingerId) { Queue(S().touchReports, ReportKind::Canceled, fingerId, {}); }
void Input::ReportMouseMoved(Vector2 position) { Queue(S().mouseReports, ReportKind::MouseMove, 0, position); }
void Input::ReportMouseDown(int button, Vector2 position) {
  if (ValidButton(button)) Queue(S().mouseReports, ReportKind::MouseDown, button, position);
}
void Input::ReportMouseUp(int button, Vector2 position) {
  if (ValidButton(button)) Queue(S().mouseReports, ReportKind::MouseUp, button, position);
}

void Input::Clear() {
  S() = InputState{};
  S().synced = Time::frameCount();
}

}  // namespace platform
