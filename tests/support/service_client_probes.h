#pragma once

// Small probes for the service client's tests: a write-confirmation prompt that
// counts its questions, and a capture of the debug lines and log records.
#include "core/logging/logger.h"
#include "core/write_confirmation/write_confirmation_gate.h"

#include <QStringList>

namespace qv::test {

// Answers every typed-code question with `answer` and counts them.
class CountingWritePrompt final : public WriteConfirmationPrompt {
public:
    explicit CountingWritePrompt(bool answer) : answer(answer) {}
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return answer;
    }
    bool answer;
    int asked = 0;
};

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
