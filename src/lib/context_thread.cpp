/*
 * Moves the asset table to a worker thread with an explicit stack size, builds the application
 * context there and moves it back to the caller. Both threads share one ContextJob on the caller's
 * stack without a lock: the caller fills it before pthread_create and reads it again only after
 * pthread_join. A failed start or a failed build ends in fail_startup, so a return always carries
 * a context.
 */
#include "lib/context_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "lib/startup_failure.hpp"

namespace velkaro::lib {

namespace {

constexpr const char* kThreadName = "velkaro-context";  // at most 15 characters on Linux

struct ContextJob {
  std::optional<assets::AssetTable> table;
  std::optional<services::ApplicationContext> context;
  std::string failure;
};

void* context_thread_main(void* raw) {
  auto& job = *static_cast<ContextJob*>(raw);
  // An exception leaving a thread's start routine would terminate the process without a report, so
  // it becomes text in job.failure and job.context stays empty, which the caller tests after the
  // join.
  try {
    job.context.emplace(services::build_app_context(std::move(*job.table)));
  } catch (const std::exception& error) {
    job.failure = error.what();
  } catch (...) {
    job.failure = "unknown error";
  }
  job.table.reset();
  return nullptr;
}

class ThreadAttributes {
 public:
  ThreadAttributes() { pthread_attr_init(&attr_); }
  ~ThreadAttributes() { pthread_attr_destroy(&attr_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_{};
};

std::string os_error(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace

services::ApplicationContext build_context_on_thread(assets::AssetTable table) {
  ContextJob job;
  job.table.emplace(std::move(table));

  ThreadAttributes attributes;
  int status = pthread_attr_setstacksize(attributes.get(), kContextThreadStack);
  pthread_t thread{};
  if (status == 0) status = pthread_create(&thread, attributes.get(), context_thread_main, &job);
  if (status != 0) {
    fail_startup("unable to create thread with 8MiB stack: " + os_error(status));
  }
  // The handle is still valid if the thread has already finished, because a joinable thread keeps
  // it until pthread_join.
  pthread_setname_np(thread, kThreadName);
  pthread_join(thread, nullptr);

  if (!job.context) {
    fail_startup(std::string("thread '") + kThreadName +
                 "' panicked while creating the generated application context: " + job.failure);
  }
  return std::move(*job.context);
}

}  // namespace velkaro::lib
