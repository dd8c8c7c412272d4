#pragma once

// Small probes for the service client's tests: the write-confirmation prompt
// that counts its questions (scripted_write_prompt.h), and a capture of the
// debug lines and log records.
#include "core/logging/logger.h"
#include "scripted_write_prompt.h"

#include <QStringList>

namespace qv::test {

// Every debug line and log record (message, error and trace) written while it lives.
class CapturedLogLines {
public:
    CapturedLogLines()
        : m_debugSink(addDebugPrintSink([this](const QString &line) { lines.append(line); })),
          m_logSink(Logger::addSink([this](const LogRecord &record) { lines.append(formatLogRecord(record)); })) {}
    ~CapturedLogLines() {
        removeDebugPrintSink(m_debugSink);
        Logger::removeSink(m_logSink);
    }
    CapturedLogLines(const CapturedLogLines &) = delete;
    CapturedLogLines &operator=(const CapturedLogLines &) = delete;

    QString joined() const { return lines.join(QLatin1Char('\n')); }
    bool anyStartsWith(const QString &start) const {
        for (const QString &line : lines) {
            if (line.startsWith(start)) {
                return true;
            }
        }
        return false;
    }

    QStringList lines;

private:
    int m_debugSink;
    int m_logSink;
};

}  // namespace qv::test
