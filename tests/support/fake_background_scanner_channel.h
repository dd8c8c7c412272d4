#pragma once

#include "services/notifications/background_scanner_channel.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace qv::test {

// The runner's end of the background scanner channel: records every call of
// the application, answers with scripted results or failures, and delivers
// the runner's own calls to the application's handler.
class FakeBackgroundScannerChannel final : public BackgroundScannerChannel {
public:
    enum class Failure { none, missingImplementation, error };

    struct Call {
        QString method;
        QVariant arguments;
    };

    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) override {
        m_calls.append({method, arguments});
        const Failure failure = m_failures.value(method, Failure::none);
        if (failure == Failure::missingImplementation) {
            throw MissingChannelImplementation("No implementation found for method " + method.toStdString());
        }
        if (failure == Failure::error) {
            throw ChannelCallError(QStringLiteral("HOOK"), QStringLiteral("falha no runner"));
        }
        co_return m_results.value(method);
    }

    void setMethodCallHandler(MethodCallHandler handler) override {
        m_handler = std::move(handler);
        ++m_handlerInstalls;
    }

    // What the runner answers to a method (invalid: no result).
    void setResult(const QString &method, QVariant result) { m_results.insert(method, std::move(result)); }
    void setFailure(const QString &method, Failure failure) { m_failures.insert(method, failure); }

    // The runner calls the application.
    QCoro::Task<> deliver(QString method, QVariant arguments = {}) {
        const MethodCallHandler handler = m_handler;
        if (handler) {
            QCoro::Task<> handling = handler(std::move(method), std::move(arguments));
            co_await std::move(handling);
        }
    }

    const QList<Call> &calls() const { return m_calls; }
    QStringList methods() const {
        QStringList out;
        for (const Call &call : m_calls) {
            out << call.method;
        }
        return out;
    }
    void clearCalls() { m_calls.clear(); }
    bool hasHandler() const { return static_cast<bool>(m_handler); }
    int handlerInstalls() const { return m_handlerInstalls; }

private:
    QList<Call> m_calls;
    QMap<QString, QVariant> m_results;
    QMap<QString, Failure> m_failures;
    MethodCallHandler m_handler;
    int m_handlerInstalls = 0;
};

}  // namespace qv::test
