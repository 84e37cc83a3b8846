#include "platform/WarmUp.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Log.h"

namespace platform {
namespace {

// One worker for the life of the process, started with the first job; between jobs it waits,
// holding no lock, so a fork finds it harmless once the job at hand is done. A thread left finished
// but never joined would be one more to account for in every process that ends without a clean
// exit, a forked test child among them.
class Jobs {
 public:
  static Jobs& Instance() {
    static Jobs jobs;
    return jobs;
  }
  ~Jobs() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (worker_) {
      worker_->join();
      delete worker_;
    }
  }

  void Run(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    if (!worker_) worker_ = new std::thread([this] { Work(); });
    wake_.notify_one();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return Idle(); });
  }

 private:
  Jobs() {
    pthread_atfork(
        [] {
          Jobs& jobs = Instance();
          std::unique_lock lock(jobs.mutex_);
          jobs.idle_.wait(lock, [&jobs] { return jobs.Idle(); });
          (void)lock.release();  // held across the fork
        },
        [] { Instance().mutex_.unlock(); },
        [] {
          // The child has no worker: the next job starts one. The parent's thread object is kept
          // (never joined nor destroyed, which would end the child).
          Jobs& jobs = Instance();
          jobs.orphan_ = jobs.worker_;
          jobs.worker_ = nullptr;
          jobs.mutex_.unlock();
        });
  }

  bool Idle() const { return queue_.empty() && !busy_; }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      auto job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      try {
        job();
      } catch (const std::exception& e) {
        // Only time was to be saved: whoever needs the result does the work itself.
        Log::Error(std::string("WarmUp: a job failed: ") + e.what());
      }
      job = nullptr;
      lock.lock();
      busy_ = false;
      if (Idle()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  std::thread* worker_ = nullptr;
  std::thread* orphan_ = nullptr;  // a forked child's copy of the parent's worker
  bool busy_ = false;
  bool stopping_ = false;
};

}  // namespace

void WarmUp::Run(std::function<void()> job) { Jobs::Instance().Run(std::move(job)); }

void WarmUp::Wait() { Jobs::Instance().Wait(); }

}  // namespace platform
