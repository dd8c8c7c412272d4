/*
 * Asks for a reason, a drawn code and, when the request names someone, a password before a stock
 * change is accepted. The coroutine at the end draws the code, builds the body with the fields and
 * hands it to the dialog. The confirm button and Return in a single-line field both end in the
 * body's submit(), which either shows errors and leaves the dialog open or stores the result and
 * closes it. That result lives in shared storage, because the coroutine reads it only after the
 * dialog has closed.
 */
#include "presentation/widgets/critical_stock_adjustment_dialog.h"

#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFontMetrics>
#include <QScrollArea>
#include <QTimer>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using CriticalTexts = CriticalStockAdjustmentTexts;

// Everything here that marks danger is this one red.
const QColor kCriticalDangerRed = QColor::fromRgba(0xFFDC2626);
// The danger red as small text on the dialog's grey and the code's pink: a
// shade deeper (#B91C1C) that reads at 4.5:1 on both.
const QColor kCriticalDangerText = QColor::fromRgba(0xFFB91C1C);

// Two decimals with the decimal comma ("1.234,50"); a value that rounds to
// zero is written without a sign, so "-0,00" never shows.
QString criticalTwoDecimals(double value) { return quantityText(value, 2); }

QString criticalWithUnit(double value, const QString &unit) {
    return criticalTwoDecimals(value) + u' ' + unit;
}

// The sign is always written: from 12 to 9.5 gives "-2,50" and from 10 to 15 gives "+5,00". No
// change counts as positive and reads "+0,00".
QString criticalDifferenceText(double current, double next, const QString &unit) {
    const QString number = criticalTwoDecimals(next - current);
    return (number.startsWith(u'-') ? number : u'+' + number) + u' ' + unit;
}

// Starts empty and hidden, the state setError() treats as "no error".
QLabel *criticalErrorLabel(const QString &name, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(pixelFont(12, QFont::Normal));
    setTextColor(label, kCriticalDangerText);
    label->hide();
    return label;
}

QLabel *criticalFieldCaption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(pixelFont(13, QFont::DemiBold));
    return label;
}

// The details, the reason, the code to copy and the code field. Confirming
// checks both fields at once; each field's error goes when that field changes.
class CriticalAdjustmentBody : public QWidget {
public:
    // Builds all fields from top to bottom and connects them. The request is only read here, so it
    // need not outlive the constructor, while the expected code is kept for submit().
    CriticalAdjustmentBody(const CriticalStockAdjustmentRequest &request, QString expectedCode,
                           QWidget *parent = nullptr)
        : QWidget(parent), m_expected(std::move(expectedCode)) {
        const QString trimmedUnit = request.unit.trimmed();
        // A unit that is empty or only spaces falls back to "un", so the quantities never end in a
        // bare space.
        const QString unit = trimmedUnit.isEmpty() ? u"un"_s : trimmedUnit;
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *facts = new QWidget;
        auto *factsColumn = new QVBoxLayout(facts);
        factsColumn->setContentsMargins(14, 12, 14, 12);
        factsColumn->setSpacing(4);
        auto addFact = [&](const QString &text, const QString &name, bool bold) {
            auto *label = new QLabel(text, facts);
            label->setObjectName(name);
            // Plain text, so a material name that contains something like "<b>" is shown as
            // written rather than read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft);
            label->setFont(pixelFont(bold ? 15 : 13, bold ? QFont::Bold : QFont::Normal));
            factsColumn->addWidget(label);
        };
        addFact(request.materialName, u"criticalAdjustmentMaterial"_s, true);
        addFact(u"Código: "_s + request.materialCode, u"criticalAdjustmentCode"_s, false);
        addFact(u"Estoque atual: "_s + criticalWithUnit(request.currentQuantity, unit), u"criticalAdjustmentCurrent"_s,
                false);
        addFact(u"Novo estoque: "_s + criticalWithUnit(request.newQuantity, unit), u"criticalAdjustmentNew"_s, false);
        addFact(u"Diferença: "_s + criticalDifferenceText(request.currentQuantity, request.newQuantity, unit),
                u"criticalAdjustmentDifference"_s, false);
        column->addWidget(new QuarvDialogDetailCard(kCriticalDangerRed, facts, this));
        column->addSpacing(14);

        auto *reasonCaption = criticalFieldCaption(CriticalTexts::kReasonLabel, this);
        column->addWidget(reasonCaption);
        column->addSpacing(4);
        m_reason = new QPlainTextEdit(this);
        m_reason->setObjectName(u"criticalAdjustmentReason"_s);
        m_reason->setAccessibleName(CriticalTexts::kReasonLabel);
        // Tab moves on to the code field instead of inserting a tab character into the reason.
        m_reason->setTabChangesFocus(true);
        // Two text lines plus 16 pixels: a line spacing of 17 gives a height of 50.
        m_reason->setFixedHeight(QFontMetrics(m_reason->font()).lineSpacing() * 2 + 16);
        column->addWidget(m_reason);
        m_reasonError = criticalErrorLabel(u"criticalAdjustmentReasonError"_s, this);
        column->addSpacing(4);
        column->addWidget(m_reasonError);
        column->addSpacing(10);

        // The text shown and the value submit() compares against both come from m_expected, so
        // they cannot drift apart.
        auto *codeBox = new QLabel(CriticalTexts::kCodePrefix + m_expected, this);
        codeBox->setObjectName(u"criticalAdjustmentExpectedCode"_s);
        codeBox->setTextFormat(Qt::PlainText);
        codeBox->setAlignment(Qt::AlignCenter);
        codeBox->setWordWrap(true);
        QFont codeFont = pixelFont(16, QFont::ExtraBold);
        codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        codeBox->setFont(codeFont);
        // The selector repeats the object name set above, so the two must change together or the
        // box loses its style.
        codeBox->setStyleSheet(u"QLabel#criticalAdjustmentExpectedCode { background: #FEF2F2; border: 1px solid %1; "
                               "border-radius: 10px; padding: 10px; color: %2; }"_s.arg(kCriticalDangerRed.name(),
                                                                                      kCriticalDangerText.name()));
        column->addWidget(codeBox);
        column->addSpacing(10);

        column->addWidget(criticalFieldCaption(CriticalTexts::kCodeLabel, this));
        column->addSpacing(4);
        m_code = new QLineEdit(this);
        m_code->setObjectName(u"criticalAdjustmentTypedCode"_s);
        m_code->setAccessibleName(CriticalTexts::kCodeLabel);
        // Typed by a person, however fast: never a scanned receipt.
        CupomWedgeDetector::registerTypedCodeField(m_code);
        m_code->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
        m_code->setMaxLength(6);
        // Keeps anything but digits out, pasted text included. Zero to six are allowed so that
        // typing can pass through partial codes; whether the code is complete and right is settled
        // in submit().
        m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), m_code));
        m_code->setMinimumHeight(40);
        column->addWidget(m_code);
        m_codeError = criticalErrorLabel(u"criticalAdjustmentCodeError"_s, this);
        column->addSpacing(4);
        column->addWidget(m_codeError);

        // Without a name in passwordOf both password pointers stay null, and submit() takes that
        // as "no password asked for".
        if (request.passwordOf) {
            const QString caption = CriticalTexts::kPasswordLabelPrefix + *request.passwordOf + u" *"_s;
            column->addSpacing(10);
            column->addWidget(criticalFieldCaption(caption, this));
            column->addSpacing(4);
            m_password = new QLineEdit(this);
            m_password->setObjectName(u"criticalAdjustmentPassword"_s);
            m_password->setAccessibleName(caption);
            m_password->setEchoMode(QLineEdit::Password);
            m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                            Qt::ImhNoAutoUppercase);
            m_password->setMinimumHeight(40);
            column->addWidget(m_password);
            m_passwordError = criticalErrorLabel(u"criticalAdjustmentPasswordError"_s, this);
            column->addSpacing(4);
            column->addWidget(m_passwordError);
            // Editing removes this field's error only; the others stay until their own field
            // changes or submit() runs again.
            QObject::connect(m_password, &QLineEdit::textChanged, this, [this] { setError(m_passwordError, {}); });
            QObject::connect(m_password, &QLineEdit::returnPressed, this, [this] { submit(); });
        }

        QObject::connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { setError(m_reasonError, {}); });
        QObject::connect(m_code, &QLineEdit::textChanged, this, [this] { setError(m_codeError, {}); });
        // Return in the code field confirms even when a password field follows, in which case an
        // empty password is reported like any other error.
        QObject::connect(m_code, &QLineEdit::returnPressed, this, [this] { submit(); });
    }

    // What a confirmed dialog closes with (read by the opener after it closed).
    std::shared_ptr<std::optional<CriticalStockAdjustmentResult>> result =
        std::make_shared<std::optional<CriticalStockAdjustmentResult>>();

    // Every check in one pass, so all the messages can show together.
    void submit() {
        // Trimmed first, so a reason made only of spaces or line breaks counts as missing.
        const QString reason = m_reason->toPlainText().trimmed();
        const QString typed = m_code->text().trimmed();
        const QString password = m_password ? m_password->text().trimmed() : QString();
        // Without a password field this is false, though `password` is empty, so the check below
        // does not fail on it.
        const bool passwordMissing = m_password && password.isEmpty();
        // Passing an empty string clears an error left by an earlier attempt, so each pass leaves
        // exactly the messages that apply now.
        setError(m_reasonError, reason.isEmpty() ? CriticalTexts::kReasonMissing : QString());
        setError(m_codeError, typed != m_expected ? CriticalTexts::kCodeWrong : QString());
        if (m_password) {
            setError(m_passwordError, passwordMissing ? CriticalTexts::kPasswordMissing : QString());
        }
        // The same conditions as the messages above; a new check has to be added in both places.
        if (reason.isEmpty() || typed != m_expected || passwordMissing) {
            revealFirstError();
            return;
        }
        *result = CriticalStockAdjustmentResult{reason, m_password ? std::optional<QString>(password) : std::nullopt};
        // Closing comes after the result is stored, because the opener treats a true answer
        // without a result as a cancel.
        closeQuarvDialog(this, QVariant(true));
    }

    // On a short window the errors lie below the fold: the first one shown is
    // scrolled into view once the dialog has laid it out.
    void revealFirstError() {
        // Goes in the order of the fields on screen. The last branch needs no test: submit() calls
        // this only after some check failed, so if the first two labels are hidden it is the
        // password's.
        QLabel *first = !m_reasonError->isHidden() ? m_reasonError
                        : !m_codeError->isHidden() ? m_codeError
                                                   : m_passwordError;
        const QPointer<QLabel> shown(first);
        // A zero delay lets the current event finish first. With `this` as the context the call is
        // dropped if the body is destroyed, and the checked pointer covers the label.
        QTimer::singleShot(0, this, [this, shown] {
            // Delivers the layout requests still waiting, so that the label has its final place
            // before the scroll position is worked out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Climbs to the nearest enclosing scroll area and stops there; if there is none,
            // nothing is scrolled.
            for (QWidget *w = parentWidget(); w && shown; w = w->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(w)) {
                    area->ensureWidgetVisible(shown, 0, 16);
                    return;
                }
            }
        });
    }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        // Only the first show moves the focus to the reason. A later one, say after the window was
        // hidden, leaves it where the user had it.
        if (!m_focused) {
            m_focused = true;
            m_reason->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    static void setError(QLabel *label, const QString &text) {
        // Skips labels that are already right, so typing without an error on show causes no new
        // layout. isHidden() looks at the label's own flag, whereas isVisible() would also be
        // false while a parent is not shown.
        if (label->text() == text && label->isHidden() == text.isEmpty()) {
            return;
        }
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }

    QString m_expected;
    // Child widgets, owned through Qt's parent chain.
    QPlainTextEdit *m_reason = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_reasonError = nullptr;
    QLabel *m_codeError = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_passwordError = nullptr;
    bool m_focused = false;
};

}  // namespace

// coroutine guard: not needed, a free function: it reaches the dialog's body
// only through the checked pointer of its callback.
QCoro::Task<std::optional<CriticalStockAdjustmentResult>> showCriticalStockAdjustmentDialog(
    QWidget *context, CriticalStockAdjustmentRequest request) {
    // One code per opening: it stays whatever is typed until the dialog closes.
    const QString expected = AppScope::root().get<ConfirmCodeSource>().draw();
    // Has no parent yet; it reaches the dialog below as config.details.
    auto *body = new CriticalAdjustmentBody(request, expected);
    // The dialog's callback holds this instead of the raw pointer, since the body can be destroyed
    // before the callback is.
    const QPointer<CriticalAdjustmentBody> bodyRef(body);
    // A second owner of the storage, so the result outlives the body that filled it.
    const std::shared_ptr<std::optional<CriticalStockAdjustmentResult>> result = body->result;

    QuarvDialog::Config config;
    config.type = QuarvDialogType::danger;
    config.title = request.title;
    config.message = CriticalTexts::kWarning;
    config.details = body;
    config.icon = QuarvIcon(QuarvGlyph::inventory);
    config.accentColor = kCriticalDangerRed;
    config.primaryActionColor = kCriticalDangerRed;
    config.maxWidth = 420;
    config.scrollable = true;
    // The callback below tells the two buttons apart by these values alone: true confirms and
    // false cancels.
    config.actions = {
        {.label = CriticalTexts::kCancel, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = CriticalTexts::kConfirm, .value = QVariant(true), .primary = true, .destructive = true},
    };
    config.onAction = [bodyRef](const QuarvDialogAction &action) {
        if (!bodyRef) {
            return;
        }
        if (action.value.toBool()) {
            // Confirming does not close the dialog by itself; submit() does so only when every
            // check passes, so a wrong code leaves what was typed in place.
            bodyRef->submit();
        } else {
            closeQuarvDialog(bodyRef);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    dialog->setObjectName(u"criticalStockAdjustmentDialog"_s);

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    // From here on only the coroutine's own locals are used, as the dialog and its body may be
    // gone when it resumes.
    const std::optional<QVariant> answer = co_await std::move(showing);
    // No answer, a false answer and a missing result all come out as nullopt, so callers see one
    // kind of cancel.
    if (!answer || !answer->toBool() || !*result) {
        co_return std::nullopt;
    }
    // The first star reaches through the shared pointer and the second through the optional, which
    // the test above found filled.
    co_return **result;
}

}  // namespace qv
