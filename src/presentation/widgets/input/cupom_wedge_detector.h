#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace qv {

// Turns the key presses of a keyboard-wedge reader into codes: a burst of
// printable keys at reader speed (at most 120 ms between two keys, at most
// 55 ms on average, at most 5 s in all) ended by Enter, whose text looks like
// a receipt code, an order number or a PIX payload of ours. Only the Enter
// that ends such a burst is consumed; it is marked as a reader's Enter for the
// Enter guard, and the scan callback gets the trimmed text when it resolves to
// the cash desk. A second accepted burst within 800 ms opens nothing.
//
// Keys are timed by the moment they were typed (ScannerEnterGuard::keyTime),
// so keys a person typed apart and a busy event loop handles at once are never
// taken for a burst. While the pause check answers true, every key goes
// through unchanged. What was typed is never written to a log: only its
// length.
class CupomWedgeDetector {
public:
    using ScanCallback = std::function<void(const QString &code)>;
    using PausedCheck = std::function<bool()>;

    static constexpr double kMaxAverageGapMs = 55.0;
    static constexpr qint64 kMaxGapMs = 120;
    static constexpr int kMinLength = 4;
    static constexpr qint64 kMaxBurstMs = 5000;
    static constexpr qint64 kSingleEventMaxMs = 100;
    static constexpr qint64 kRepeatWindowMs = 800;

    CupomWedgeDetector(ScanCallback onScan, PausedCheck paused);

    // True when the key press was consumed (not to reach the focused control).
    bool handleKeyEvent(const QKeyEvent *event);
    // Drops the burst being collected (the last acceptance stays).
    void reset();

    // The character a key press stands for, if any.
    static std::optional<QString> printableChar(const QKeyEvent *event);

    // A field where a person types a code on purpose (a confirmation code, an
    // employee's number): registered, it is left alone like a password field.
    // The mark lives on the widget (or on a widget that holds the field).
    static void registerTypedCodeField(QWidget *field);
    static bool takesTypedCodes(const QWidget *field);
    // Whether the keys go to a field the detector leaves alone: a password
    // field (Password, PasswordEchoOnEdit or NoEcho) or a registered
    // typed-code field, or a control inside one. While it has the focus no key
    // builds a burst, so nothing typed there opens a payment or is written
    // anywhere.
    static bool focusIsPrivate(const QWidget *focused);
    // Whether a text has the shape of a receipt code, an order or a PIX text.
    static bool looksLikeCupomOrOrder(const QString &text);

    const QString &buffer() const { return m_buffer; }

private:
    bool finishWithEnter(qint64 now);
    bool isRapidScannerBurst(const QString &text, qint64 now) const;
    double averageGapMs() const;

    ScanCallback m_onScan;
    PausedCheck m_paused;
    QString m_buffer;
    QList<qint64> m_gaps;
    std::optional<qint64> m_firstKeyMs;
    std::optional<qint64> m_lastKeyMs;
    std::optional<qint64> m_lastAcceptedMs;
};

}  // namespace qv
