#include "HttpTransport.h"

#include "AppServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace appsrv {

namespace {
constexpr std::size_t kMaxRequestBytes = 16 * 1024 * 1024;

std::size_t WorkerCount(int configured) {
    if (configured > 0)
        return static_cast<std::size_t>(configured);
    return std::max<std::size_t>(32, 2 * std::thread::hardware_concurrency());
}
} // namespace

struct HttpTransport::Impl {
    AppServer& server;
    ListenOptions options;
    std::unique_ptr<httplib::Server> http;

    void Route(const char* path) {
        http->Post(
            path, [this, path](const httplib::Request& request, httplib::Response& response) {
                const auto start = std::chrono::steady_clock::now();
                const std::string answer = server.Handle(path, request.body, request.remote_addr);
                response.set_content(answer, "application/json");
                if (options.log) {
                    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count();
                    options.log("POST " + std::string(path) + " de " + request.remote_addr + " " +
                                std::to_string(request.body.size()) + "B -> " +
                                std::to_string(answer.size()) + "B " + std::to_string(ms) + "ms");
                }
            });
    }
};

HttpTransport::HttpTransport(AppServer& server, ListenOptions options)
    : impl_(std::make_unique<Impl>(Impl{server, std::move(options), nullptr})) {
    if (!impl_->options.tlsCert.empty() && !impl_->options.tlsKey.empty()) {
        impl_->http = std::make_unique<httplib::SSLServer>(impl_->options.tlsCert.c_str(),
                                                           impl_->options.tlsKey.c_str());
    } else {
        impl_->http = std::make_unique<httplib::Server>();
    }
    impl_->http->set_payload_max_length(kMaxRequestBytes);
    impl_->http->set_keep_alive_max_count(
        static_cast<std::size_t>(std::max(1, impl_->options.keepAliveMaxCount)));
    const std::size_t workers = WorkerCount(impl_->options.workerThreads);
    impl_->http->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    impl_->http->set_tcp_nodelay(true);
    impl_->http->set_read_timeout(60, 0);
    impl_->http->set_keep_alive_timeout(impl_->options.keepAliveSeconds);
    impl_->Route("/call");
    impl_->Route("/provider");
}

HttpTransport::~HttpTransport() = default;

bool HttpTransport::Bind(std::string& reason) {
    if (!impl_->http->is_valid()) {
        reason = "no se pudieron cargar el certificado o la clave TLS";
        return false;
    }
    const auto& o = impl_->options;
    if (o.port == 0) {
        port_ = impl_->http->bind_to_any_port(o.host.c_str());
    } else if (impl_->http->bind_to_port(o.host.c_str(), o.port)) {
        port_ = o.port;
    }
    if (port_ <= 0) {
        reason = "no se pudo escuchar en " + o.host + ":" + std::to_string(o.port);
        return false;
    }
    return true;
}

void HttpTransport::Serve() {
    impl_->http->listen_after_bind();
}

void HttpTransport::Stop() {
    impl_->http->stop();
}

} // namespace appsrv
