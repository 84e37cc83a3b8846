#include "platform/WarmUp.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Log.h"

namespace platform {
namespace {

// The worker ends when its queue is empty and starts again with the next job.
class Jobs {
 public:
  static Jobs& Instance() {
    static Jobs jobs;
    return jobs;
  }
  ~Jobs() { Wait(); }

  void Run(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    if (running_) return;
    if (worker_ && worker_->joinable()) worker_->join();
    running_ = true;
    worker_ = std::make_unique<std::thread>([this] { Work(); });
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    EndWorker(lock);
  }

 private:
  Jobs() {
    pthread_atfork(
        [] {
          Jobs& jobs = Instance();
          std::unique_lock lock(jobs.mutex_);
          jobs.EndWorker(lock);
          (void)lock.release();  // held across the fork
        },
        [] { Instance().mutex_.unlock(); }, [] { Instance().mutex_.unlock(); });
  }

  void EndWorker(std::unique_lock<std::mutex>& lock) {
    idle_.wait(lock, [this] { return !running_; });
    if (worker_ && worker_->joinable()) worker_->join();
    worker_.reset();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
      auto job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      try {
        job();
      } catch (const std::exception& e) {
        // Only time was to be saved: whoever needs the result does the work itself.
        Log::Error(std::string("WarmUp: a job failed: ") + e.what());
      }
      lock.lock();
    }
    running_ = false;
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::unique_ptr<std::thread> worker_;
  bool running_ = false;
};

}  // namespace

void WarmUp::Run(std::function<void()> job) { Jobs::Instance().Run(std::move(job)); }

void WarmUp::Wait() { Jobs::Instance().Wait(); }

}  // namespace platform
