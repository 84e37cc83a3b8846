#pragma once
// Waiting on a sent web request without blocking: the request's task is the pending operation, and
// its awaiter the WebRequestAwaiter (ready once the reply is in, one continuation, resumed on the
// main thread; the result is the response itself).
#include "platform/Http.h"
#include "platform/Task.h"

namespace zelko {

using WebRequestAwaiter = platform::TaskAwaiter<platform::HttpResponse>;

struct WebRequestExtension {
  static WebRequestAwaiter GetAwaiter(const platform::Task<platform::HttpResponse>& operation) {
    return operation.operator co_await();
  }
};

}  // namespace zelko
