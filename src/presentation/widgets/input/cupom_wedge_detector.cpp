/*
 * Collects printable key presses with the gaps between them and decides at Enter whether they were
 * a reader's burst. handleKeyEvent adds to this state or clears it and lets each key before the
 * Enter through to the focused control. finishWithEnter judges timing and shape, clears the state
 * and alone may consume a key. The focus is not looked at while keys are handled: only the pause
 * check can hold the detector back.
 */
#include "presentation/widgets/input/cupom_wedge_detector.h"

#include "core/logging/logger.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "utils/order_deep_link.h"
#include "utils/pix/pix_txid.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace qv {
namespace {

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

bool looksLikePixPrefix(const QString &text) {
    const QString upper = text.trimmed().toUpper();
    return upper.startsWith(QLatin1String("000201")) || upper.contains(QLatin1String("BR.GOV.BCB.PIX"));
}

bool looksLikeQuarvexTxid(const QString &text) {
    return tryParseQuarvexPixFromQr(text).has_value() || parseQuarvexPixTxid(text).has_value();
}

// Compares with ASCII digits, as QChar::isDigit would also accept the digits of other scripts.
bool allDigits(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

void markReaderEnter() { ScannerEnterGuard::instance().marcarEnterDeLeitor(); }

// The mark of a field that takes typed codes.
constexpr const char *kTypedCodesProperty = "qvTakesTypedCodes";

}  // namespace

CupomWedgeDetector::CupomWedgeDetector(ScanCallback onScan, PausedCheck paused)
    : m_onScan(std::move(onScan)), m_paused(std::move(paused)) {}

void CupomWedgeDetector::reset() {
    m_buffer.clear();
    m_gaps.clear();
    m_firstKeyMs.reset();
    m_lastKeyMs.reset();
}

std::optional<QString> CupomWedgeDetector::printableChar(const QKeyEvent *event) {
    const QString text = event->text();
    if (!text.isEmpty()) {
        if (text == QLatin1String("\n") || text == QLatin1String("\r") || text == QLatin1String("\t")) {
            return std::nullopt;
        }
        // The whole text is returned, so one event may add several characters. Control characters,
        // such as those of Ctrl with a letter, stand for nothing.
        if (text.at(0).unicode() >= 32) {
            return text;
        }
        return std::nullopt;
    }
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The keypad's digits carry the same key codes with KeypadModifier.
        return QString(QLatin1Char(static_cast<char>('0' + (key - Qt::Key_0))));
    }
    // For keys that bring no text; a letter comes out as a capital here, whatever the Shift state.
    const QString label = QKeySequence(key).toString(QKeySequence::PortableText);
    if (label.size() == 1 && label.at(0).unicode() >= 32 && label.at(0).unicode() <= 126) {
        return label;
    }
    return std::nullopt;
}

void CupomWedgeDetector::registerTypedCodeField(QWidget *field) {
    if (field) {
        field->setProperty(kTypedCodesProperty, true);
    }
}

bool CupomWedgeDetector::takesTypedCodes(const QWidget *field) {
    return field && field->property(kTypedCodesProperty).toBool();
}

bool CupomWedgeDetector::focusIsPrivate(const QWidget *focused) {
    // Climbs from the focused widget up to and including its window, so a mark on a container
    // covers the fields inside. No focus gives false.
    for (const QWidget *w = focused; w; w = w->parentWidget()) {
        if (const auto *line = qobject_cast<const QLineEdit *>(w); line && line->echoMode() != QLineEdit::Normal) {
            return true;
        }
        if (takesTypedCodes(w)) {
            return true;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

bool CupomWedgeDetector::handleKeyEvent(const QKeyEvent *event) {
    if (m_paused && m_paused()) {
        return false;
    }
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat()) {
        return false;
    }
    const int key = event->key();
    // Passed over without a reset, since a reader may send Shift between the characters of one
    // code.
    if (isModifierKey(key)) {
        return false;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
        reset();
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return finishWithEnter(ScannerEnterGuard::keyTime(event));
    }
    const std::optional<QString> c = printableChar(event);
    if (!c) {
        return false;
    }
    const qint64 now = ScannerEnterGuard::keyTime(event);
    if (m_lastKeyMs) {
        // Keys at 0, 20 and 45 ms leave the gaps 20 and 25. A next key at 300 ms is 255 ms late:
        // the buffer is dropped and that key starts a new burst with 300 as its first time.
        const qint64 gap = now - *m_lastKeyMs;
        // A key stamped before the last one (another time source) counts as a pause too.
        if (gap >= 0 && gap <= kMaxGapMs) {
            m_gaps.append(gap);
        } else {
            reset();
        }
    }
    if (!m_firstKeyMs) {
        m_firstKeyMs = now;
    }
    m_lastKeyMs = now;
    m_buffer.append(*c);
    return false;
}

bool CupomWedgeDetector::finishWithEnter(qint64 now) {
    const QString text = m_buffer.trimmed();
    // Judged before reset(), which clears the first key time and the gaps this reads. Any Enter
    // ends the collecting, accepted or not.
    const bool burst = isRapidScannerBurst(text, now);
    const bool shape = looksLikeCupomOrOrder(text);
    reset();
    if (!burst || !shape) {
        return false;
    }
    // After a burst accepted at 1000 ms, one at 1700 is swallowed without a scan. The window is
    // not extended by it, so one at 1900 is accepted again.
    if (m_lastAcceptedMs && now - *m_lastAcceptedMs < kRepeatWindowMs) {
        // The same scan's Enter again.
        markReaderEnter();
        return true;
    }
    // Set before the route is looked up, so a burst that opens nothing starts the window too.
    m_lastAcceptedMs = now;
    if (resolveQrCodeToAppRoute(text)) {
        // The code opens a payment: its length is written, never the code.
        debugPrint(QStringLiteral("[CupomWedge] bip (rajada+Enter) \u2192 caixa: ") + QString::number(text.size()) +
                   QStringLiteral(" chars"));
        markReaderEnter();
        if (m_onScan) {
            m_onScan(text);
        }
        return true;
    }
    // What was typed is not a code of ours: only its length is written.
    debugPrint(QStringLiteral("[CupomWedge] Enter r\u00e1pido ignorado (n\u00e3o \u00e9 cupom/pedido): ") +
               QString::number(text.size()) + QStringLiteral(" chars"));
    // The shape test is wider than the routes: digits that lead nowhere still have their Enter
    // consumed.
    markReaderEnter();
    return true;
}

bool CupomWedgeDetector::isRapidScannerBurst(const QString &text, qint64 now) const {
    if (text.size() < kMinLength || !m_firstKeyMs) {
        return false;
    }
    // Runs to the Enter, whose own gap is not in m_gaps and so counts here only.
    const qint64 duration = now - *m_firstKeyMs;
    if (duration < 0 || duration > kMaxBurstMs) {
        return false;
    }
    // No gaps means that a single key event brought the whole text; the Enter must then follow
    // within 100 ms.
    if (m_gaps.isEmpty()) {
        if (duration > kSingleEventMaxMs) {
            return false;
        }
    } else if (averageGapMs() > kMaxAverageGapMs) {
        return false;
    }
    // Four or five characters need no gaps, but from six on at least two are required, that is
    // three key events.
    return text.size() < 6 || m_gaps.size() >= 2;
}

double CupomWedgeDetector::averageGapMs() const {
    if (m_gaps.isEmpty()) {
        // Above the allowed average, so that no gaps never reads as fast typing.
        return 999.0;
    }
    qint64 sum = 0;
    for (const qint64 gap : m_gaps) {
        sum += gap;
    }
    return static_cast<double>(sum) / static_cast<double>(m_gaps.size());
}

bool CupomWedgeDetector::looksLikeCupomOrOrder(const QString &text) {
    if (text.size() < kMinLength) {
        return false;
    }
    return looksLikePixPrefix(text) || looksLikePixEmvPayload(text) || looksLikeQuarvexTxid(text) ||
           allDigits(text) || resolveQrCodeToAppRoute(text).has_value();
}

}  // namespace qv
