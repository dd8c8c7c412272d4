#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace qv {

// Levels of a log record, with the numeric values the log format uses.
enum class LogLevel : int {
    All = 0,
    Finest = 300,
    Finer = 400,
    Fine = 500,
    Config = 700,
    Info = 800,
    Warning = 900,
    Severe = 1000,
    Shout = 1200,
    Off = 2000,
};

QString logLevelName(LogLevel level);

struct LogRecord {
    LogLevel level = LogLevel::Info;
    QString loggerName;
    QString message;
    QString error;       // text form of the error, empty when none
    QString stackTrace;  // empty when none
};

// Formats a record the way the console shows it: "[LEVEL] name: message",
// then "  Error: ..." and "  StackTrace: ..." lines when present.
QString formatLogRecord(const LogRecord &record);

// A named logger. Records at or above the root level go to every sink.
class Logger {
public:
    explicit Logger(QString name);

    const QString &name() const { return m_name; }

    void log(LogLevel level, const QString &message, const QString &error = {},
             const QString &stackTrace = {}) const;
    void fine(const QString &message) const { log(LogLevel::Fine, message); }
    void config(const QString &message) const { log(LogLevel::Config, message); }
    void info(const QString &message) const { log(LogLevel::Info, message); }
    void warning(const QString &message, const QString &error = {},
                 const QString &stackTrace = {}) const {
        log(LogLevel::Warning, message, error, stackTrace);
    }
    void severe(const QString &message, const QString &error = {},
                const QString &stackTrace = {}) const {
        log(LogLevel::Severe, message, error, stackTrace);
    }

    static LogLevel rootLevel();
    static void setRootLevel(LogLevel level);

    using Sink = std::function<void(const LogRecord &)>;
    // Adds a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    // Prints every record to standard error as formatLogRecord lines.
    static void attachConsolePrinter();

private:
    QString m_name;
};

// Text form of an exception for log records and reports.
QString describeException(const std::exception_ptr &error);

// Diagnostic console line (not a log record); tests can capture them.
void debugPrint(const QString &line);
int addDebugPrintSink(std::function<void(const QString &)> sink);
void removeDebugPrintSink(int id);

}  // namespace qv
