/*
 * Judges from the speed and content of key presses whether an Enter came from a barcode reader,
 * and holds back submit actions for a while after one. onKeyEvent collects characters in m_buffer
 * and marks a burst; an Enter goes to aoEnter, which decides and calls marcarEnterDeLeitor to set
 * m_blockUntilMs. runIfHumanEnter looks only at that time, so the Enter has to pass through the
 * guard before the field's submit runs.
 */
#include "presentation/widgets/input/scanner_enter_guard.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/input/app_key_hook.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace qv {
namespace {

bool guardIsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Set on a field whose submit goes through runIfHumanEnter.
constexpr const char *kGuardedFieldProperty = "qvScannerGuardedField";

// Gives the first character of the event's text, or the digit named by the key code when the text
// has none: Qt::Key_7 yields '0' + 7, which is '7'. Tab and control characters below 32 yield
// nothing and so stay out of the buffer.
std::optional<QChar> guardPrintableChar(const QKeyEvent *event) {
    const QString text = event->text();
    if (!text.isEmpty() && text != QLatin1String("\n") && text != QLatin1String("\r") &&
        text != QLatin1String("\t") && text.at(0).unicode() >= 32) {
        return text.at(0);
    }
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return QChar(QLatin1Char(static_cast<char>('0' + (key - Qt::Key_0))));
    }
    return std::nullopt;
}

}  // namespace

ScannerEnterGuard::ScannerEnterGuard() = default;

ScannerEnterGuard::~ScannerEnterGuard() { detachSelf(); }

ScannerEnterGuard &ScannerEnterGuard::instance() { return AppScope::root().get<ScannerEnterGuard>(); }

void ScannerEnterGuard::ensureAttached() { instance().attach(); }

void ScannerEnterGuard::detach() {
    if (ScannerEnterGuard *guard = AppScope::root().find<ScannerEnterGuard>()) {
        guard->detachSelf();
    }
}

bool ScannerEnterGuard::isAttached() {
    const ScannerEnterGuard *guard = AppScope::root().find<ScannerEnterGuard>();
    return guard && guard->m_attached;
}

void ScannerEnterGuard::runIfHumanEnter(const std::function<void()> &action) {
    ScannerEnterGuard *guard = AppScope::root().find<ScannerEnterGuard>();
    // The action also runs when the container holds no guard; only an open block drops it.
    if (guard && guard->deveIgnorarSubmitEnter()) {
        debugPrint(QStringLiteral("[ScannerEnterGuard] Enter de leitor ignorado (não grava/submete)"));
        guard->limparCampoFocadoSePoluido();
        return;
    }
    if (action) {
        action();
    }
}

void ScannerEnterGuard::registerField(QLineEdit *field) {
    if (field) {
        field->setProperty(kGuardedFieldProperty, true);
    }
}

bool ScannerEnterGuard::isRegisteredField(const QLineEdit *field) {
    return field && field->property(kGuardedFieldProperty).toBool();
}

void ScannerEnterGuard::attach() {
    m_attached = true;
    AppKeyHook::instance().update();
}

void ScannerEnterGuard::detachSelf() {
    if (!m_attached) {
        return;
    }
    m_attached = false;
    reset();
    if (AppKeyHook *hook = AppScope::root().find<AppKeyHook>()) {
        hook->update();
    }
}

void ScannerEnterGuard::marcarEnterDeLeitor() {
    m_blockUntilMs = Clock::current().nowMs() + kBlockMs;
    limparCampoFocadoSePoluido();
    reset();
}

// Forgets the collected characters and their times but leaves m_blockUntilMs alone:
// marcarEnterDeLeitor opens the block and then calls this, so clearing it here would end the block
// at once.
void ScannerEnterGuard::reset() {
    m_buffer.clear();
    m_firstKeyMs.reset();
    m_lastKeyMs.reset();
    m_burst = false;
    m_savedFieldText.reset();
}

bool ScannerEnterGuard::deveIgnorarSubmitEnter() const {
    // Empty until the first reader's Enter. The end is exclusive: a mark made at 10000 ms still
    // blocks at 10599 and no longer at 10600.
    return m_blockUntilMs && Clock::current().nowMs() < *m_blockUntilMs;
}

// Judges content alone, without regard to case. The text 1234567 matches neither marker and is
// shorter than 20, so it is no payload by itself, though its speed can still give it away in
// aoEnter.
bool ScannerEnterGuard::parecePayloadLeitor(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 5) {
        return false;
    }
    const QString upper = trimmed.toUpper();
    return upper.startsWith(QLatin1String("000201")) || upper.contains(QLatin1String("BR.GOV.BCB.PIX")) ||
           trimmed.size() >= 20;
}

// One ASCII letter is enough, as are 12 characters of any kind. An amount such as 12,50 has five
// characters and no letter, so it stays, while AB12 counts as reader text. A registered field is
// thus one that normally holds short numbers, not words.
bool ScannerEnterGuard::campoPoluido(const QString &text) {
    if (text.size() >= 12 || text.toUpper().contains(QLatin1String("000201"))) {
        return true;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
            return true;
        }
    }
    return false;
}

QLineEdit *ScannerEnterGuard::editableFocado() {
    QLineEdit *field = nullptr;
    // The search goes up through the parents because the focus may rest in a child of the field.
    // The first line edit or editable combo box found decides, even if the test below then refuses
    // it.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            field = line;
            break;
        }
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable()) {
            field = combo->lineEdit();
            break;
        }
    }
    // Only a field that asked for it, never a hidden text.
    if (!field || field->isReadOnly() || field->echoMode() != QLineEdit::Normal || !isRegisteredField(field)) {
        return nullptr;
    }
    return field;
}

void ScannerEnterGuard::limparCampoFocadoSePoluido() {
    QLineEdit *field = editableFocado();
    if (!field) {
        return;
    }
    const QString current = field->text();
    if (m_savedFieldText) {
        if (current != *m_savedFieldText) {
            field->setText(*m_savedFieldText);
            field->setCursorPosition(static_cast<int>(m_savedFieldText->size()));
        }
        return;
    }
    if (campoPoluido(current)) {
        field->clear();
    }
}

bool ScannerEnterGuard::isCountedDelivery(const QObject *watched) {
    // The window gets the key first and hands it to the widget with the
    // keyboard; a key that widget ignores goes on to its parents. Only the
    // delivery to the widget with the keyboard counts.
    if (!watched || !watched->isWidgetType()) {
        return false;
    }
    // The first of these that exists decides: a grabber, then an open popup, then the focus
    // widget. Any other widget that meets the same key gets false, which keeps one press from
    // being buffered twice.
    if (QWidget *grabber = QWidget::keyboardGrabber()) {
        return watched == grabber;
    }
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QWidget *focus = popup->focusWidget();
        return watched == (focus ? focus : popup);
    }
    if (QWidget *focus = QApplication::focusWidget()) {
        return watched == focus;
    }
    // Without a focused widget the window's own widget takes the key.
    return static_cast<const QWidget *>(watched)->isWindow();
}

qint64 ScannerEnterGuard::keyTime(const QKeyEvent *event) {
    const quint64 stamp = event->timestamp();
    return stamp != 0 ? static_cast<qint64>(stamp) : Clock::current().nowMs();
}

void ScannerEnterGuard::onKeyEvent(QKeyEvent *event) {
    // Left out before the buffer is touched, so a Shift between two characters neither ends a
    // burst nor moves the time of the last key. The repeats of a held key would otherwise pass for
    // fast typing.
    if (event->isAutoRepeat() || guardIsModifierKey(event->key())) {
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reset();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        aoEnter(keyTime(event));
        return;
    }
    const std::optional<QChar> c = guardPrintableChar(event);
    if (!c) {
        return;
    }
    const qint64 now = keyTime(event);
    // A key stamped before the last one comes from another time source (a
    // synthesized key among real ones): it starts again too.
    if (m_lastKeyMs && (now - *m_lastKeyMs > kGapMs || now < *m_lastKeyMs)) {
        reset();
    }
    if (m_buffer.isEmpty()) {
        if (QLineEdit *field = editableFocado()) {
            m_savedFieldText = field->text();
        } else {
            m_savedFieldText.reset();
        }
        m_firstKeyMs = now;
    }
    m_lastKeyMs = now;
    m_buffer.append(*c);
    const qint64 n = m_buffer.size();
    if (n >= 3 && m_firstKeyMs && now - *m_firstKeyMs <= kWindowMs) {
        const qint64 elapsed = now - *m_firstKeyMs;
        // Five characters 20 ms apart span 80 ms, far under 80 * 5 = 400, so the fifth one sets
        // m_burst. It then stays set until a reset, whatever the speed of the characters that
        // follow within the gap.
        if (n >= 5 && (elapsed <= kGapMs * n || elapsed <= 200)) {
            m_burst = true;
        }
    }
}

void ScannerEnterGuard::aoEnter(qint64 now) {
    const QString text = m_buffer;
    bool fast = false;
    if (m_firstKeyMs && text.size() >= 5 && now >= *m_firstKeyMs && now - *m_firstKeyMs <= kWindowMs) {
        // The limit grows with the length: 8 characters allow 640 ms from the first key, so an
        // Enter at 500 ms is fast and one at 900 ms is not. From 50 characters on it stays at
        // 4000.
        const qint64 limit = std::clamp<qint64>(text.size() * kGapMs, kGapMs, kWindowMs);
        fast = now - *m_firstKeyMs <= limit;
    }
    // One sign is enough. Since a longer gap empties the buffer, the content test too sees only
    // characters at most 80 ms apart.
    const bool detected = m_burst || fast || parecePayloadLeitor(text);
    reset();
    if (detected) {
        debugPrint(QStringLiteral("[ScannerEnterGuard] Enter de leitor detectado (") + QString::number(text.size()) +
                   QStringLiteral(" chars) \u2014 bloqueia submit do campo"));
        marcarEnterDeLeitor();
    }
}

}  // namespace qv
