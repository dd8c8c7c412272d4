#include "core/logging/logger.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <map>

namespace qv {
namespace {

struct LogRegistry {
    QMutex mutex;
    LogLevel root = LogLevel::Info;
    int nextId = 1;
    std::map<int, Logger::Sink> sinks;
    int consoleId = 0;
    std::map<int, std::function<void(const QString &)>> debugSinks;
};

LogRegistry &registry() {
    static LogRegistry r;
    return r;
}

void writeStderr(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::All: return QStringLiteral("ALL");
    case LogLevel::Finest: return QStringLiteral("FINEST");
    case LogLevel::Finer: return QStringLiteral("FINER");
    case LogLevel::Fine: return QStringLiteral("FINE");
    case LogLevel::Config: return QStringLiteral("CONFIG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARNING");
    case LogLevel::Severe: return QStringLiteral("SEVERE");
    case LogLevel::Shout: return QStringLiteral("SHOUT");
    case LogLevel::Off: return QStringLiteral("OFF");
    }
    return QString::number(static_cast<int>(level));
}

QString formatLogRecord(const LogRecord &record) {
    QString line = QLatin1Char('[') + logLevelName(record.level) + QStringLiteral("] ") +
                   record.loggerName + QStringLiteral(": ") + record.message;
    if (!record.error.isEmpty()) {
        line += QStringLiteral("\n  Error: ") + record.error;
    }
    if (!record.stackTrace.isEmpty()) {
        line += QStringLiteral("\n  StackTrace: ") + record.stackTrace;
    }
    return line;
}

Logger::Logger(QString name) : m_name(std::move(name)) {}

void Logger::log(LogLevel level, const QString &message, const QString &error,
                 const QString &stackTrace) const {
    std::vector<Sink> sinks;
    {
        auto &r = registry();
        QMutexLocker lock(&r.mutex);
        if (static_cast<int>(level) < static_cast<int>(r.root)) {
            return;
        }
        for (const auto &entry : r.sinks) {
            sinks.push_back(entry.second);
        }
    }
    const LogRecord record{level, m_name, message, error, stackTrace};
    for (const auto &sink : sinks) {
        sink(record);
    }
}

LogLevel Logger::rootLevel() {
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.root;
}

void Logger::setRootLevel(LogLevel level) {
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    r.root = level;
}

int Logger::addSink(Sink sink) {
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    const int id = r.nextId++;
    r.sinks.emplace(id, std::move(sink));
    return id;
}

void Logger::removeSink(int id) {
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    r.sinks.erase(id);
}

void Logger::attachConsolePrinter() {
    {
        auto &r = registry();
        QMutexLocker lock(&r.mutex);
        if (r.consoleId != 0) {
            return;
        }
    }
    const int id = addSink([](const LogRecord &record) { writeStderr(formatLogRecord(record)); });
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    r.consoleId = id;
}

QString describeException(const std::exception_ptr &error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

void debugPrint(const QString &line) {
    std::vector<std::function<void(const QString &)>> sinks;
    {
        auto &r = registry();
        QMutexLocker lock(&r.mutex);
        for (const auto &entry : r.debugSinks) {
            sinks.push_back(entry.second);
        }
    }
    if (sinks.empty()) {
        writeStderr(line);
        return;
    }
    for (const auto &sink : sinks) {
        sink(line);
    }
}

int addDebugPrintSink(std::function<void(const QString &)> sink) {
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    const int id = r.nextId++;
    r.debugSinks.emplace(id, std::move(sink));
    return id;
}

void removeDebugPrintSink(int id) {
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    r.debugSinks.erase(id);
}

}  // namespace qv
