/*
 * Hands work between threads through a queue guarded by a mutex, and runs it in posting order when
 * drained.
 */
#include "platform/MainThread.h"

#include "platform/Log.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
// Starts as the thread that runs static initialisation, until Bind replaces it.
std::atomic<std::thread::id> g_main{std::this_thread::get_id()};
}  // namespace

void MainThread::Bind() { g_main = std::this_thread::get_id(); }
bool MainThread::IsCurrent() { return std::this_thread::get_id() == g_main; }

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(work));
}

void MainThread::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    // Swapped out so the work runs without the lock: it may call Post itself, and what it posts
    // waits for the next Drain.
    batch.swap(g_queue);
  }
  for (auto& work : batch) {
    // One failing piece of work must not lose the rest of the batch.
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in work posted to the main thread: ") + e.what());
    } catch (...) {
      Log::Error("Unknown exception in work posted to the main thread");
    }
  }
}

void MainThread::Clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(g_mutex);
    // The closures are destroyed after the lock is released, as their destructors may run code
    // that posts.
    dropped.swap(g_queue);
  }
}

}  // namespace platform
