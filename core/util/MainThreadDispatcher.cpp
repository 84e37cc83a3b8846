/*
 * Hands closures from any thread to the main thread through one process-wide queue. Routines,
 * actions and awaitable actions are wrapped until they reach Push, which queues the entry and then
 * makes sure an object exists whose Update can drain it. Update takes the whole queue in one swap
 * and runs the entries without holding the lock.
 */
#include "core/util/MainThreadDispatcher.h"

#include "platform/Log.h"
#include "platform/MainThread.h"

namespace zelko {
namespace {

struct Queue {
  std::mutex lock;
  std::deque<std::function<void()>> executionQueue;
  // The batch being drained. Only the main thread touches it, so work it queues joins the same
  // drain without taking the lock again; other threads' work waits for the next frame.
  std::deque<std::function<void()>>* draining = nullptr;
};

Queue& TheQueue() {
  // Never deleted, so a thread still pushing while statics are destroyed finds a live lock.
  static Queue* queue = [] {
    auto* q = new Queue();
    platform::Application::AddResetHook([q] {
      // Declared before the guard, so the entries die after the unlock; a captured object whose
      // destructor pushes work would otherwise lock the same mutex twice.
      std::deque<std::function<void()>> dropped;
      std::lock_guard guard(q->lock);
      dropped.swap(q->executionQueue);
    });
    return q;
  }();
  return *queue;
}

}  // namespace

void MainThreadDispatcher::EnsureInstance() {
  if (platform::MainThread::IsCurrent()) {
    Ins();
  } else {
    // Scene objects can only be made on the main thread.
    platform::MainThread::Post([] { Ins(); });
  }
}

void MainThreadDispatcher::Push(std::function<void()> entry) {
  auto& q = TheQueue();
  // The thread test comes first because the lock does not cover draining, so other threads must
  // not read it.
  if (platform::MainThread::IsCurrent() && q.draining) {
    q.draining->push_back(std::move(entry));
  } else {
    std::lock_guard guard(q.lock);
    q.executionQueue.push_back(std::move(entry));
  }
  EnsureInstance();
}

void MainThreadDispatcher::EnqueueRoutine(Routine routine) {
  Push([routine = std::move(routine)] {
    if (auto* self = Ins()) self->StartCoroutine(routine);
  });
}

void MainThreadDispatcher::EnqueueAction(std::function<void()> action) {
  EnqueueRoutine([action = std::move(action)]() -> platform::Task<void> {
    action();
    co_await platform::NextFrame();
  });
}

platform::Task<void> MainThreadDispatcher::EnqueueAsync(std::function<void()> action) {
  platform::TaskCompletionSource<void> tcs;
  EnqueueRoutine([tcs, action = std::move(action)]() mutable -> platform::Task<void> {
    try {
      action();
      tcs.SetResult();
    } catch (...) {
      tcs.SetException(std::current_exception());
    }
    co_await platform::NextFrame();
  });
  return tcs.Task();
}

void MainThreadDispatcher::Update() {
  auto& q = TheQueue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(q.lock);
    batch.swap(q.executionQueue);
  }
  q.draining = &batch;
  // Destroyed before batch, so draining never points at a dead deque, however the function is
  // left.
  struct Done {
    Queue& q;
    ~Done() { q.draining = nullptr; }
  } done{q};
  while (!batch.empty()) {
    // Work the entry pushes lands at the back of batch and runs in this same loop, so an entry
    // that always queues another keeps the frame from ending.
    auto entry = std::move(batch.front());
    batch.pop_front();
    try {
      entry();
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("Exception in queued work: ") + e.what());
    } catch (...) {
      platform::Log::Error("Unknown exception in queued work");
    }
  }
}

}  // namespace zelko
