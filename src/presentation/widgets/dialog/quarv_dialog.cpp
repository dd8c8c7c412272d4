/*
 * Builds the dialog view and runs the two coroutines that show it, one for plain action dialogs
 * and one that asks for a typed code. Both put together a config, hand the new dialog to
 * showQuarvDialogRoute() and wait there for its result. In the plain case a pressed action closes
 * the dialog with its own value. In the code case the buttons and the Return key go through
 * CodeConfirmBody, which closes only on a match or a cancel, so a wrong code leaves the dialog
 * open with an error under the field.
 */
#include "presentation/widgets/dialog/quarv_dialog.h"


#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <QVBoxLayout>

#include <memory>

namespace qv {
namespace {

const QString kWrongCode = QStringLiteral("Código incorreto. Digite exatamente o código.");

// Keeps letters, digits and hyphens; drops anything else typed or pasted.
class CodeCharactersValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the input in place instead of rejecting it, so pasting "12 34" leaves "1234". Each
    // character dropped left of the cursor moves it back by one: with that input and pos 5 the
    // cursor ends at 4, still after the last digit.
    State validate(QString &input, int &pos) const override {
        QString kept;
        kept.reserve(input.size());
        int cursor = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            const char16_t u = c.unicode();
            const bool allowed = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                 u == '-';
            if (allowed) {
                kept.append(c);
            } else if (i < pos) {
                --cursor;
            }
        }
        input = kept;
        pos = qBound(0, cursor, static_cast<int>(input.size()));
        // Even an empty text is Acceptable: QLineEdit holds back returnPressed while its validator
        // is not satisfied, and submit() must run to show the error.
        return Acceptable;
    }
};

// The details of the code dialog: the code to copy, the field and its error.
class CodeConfirmBody : public QWidget {
public:
    // The expected code is shown and compared as given, so the caller trims it first. It must be
    // made of characters the validator keeps, or no typed text can equal it.
    CodeConfirmBody(const QString &expected, const QString &hint, QWidget *parent = nullptr)
        : QWidget(parent), m_expected(expected) {
        const AppColors &colors = AppColors::current();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 14, 12, 12);
        layout->setSpacing(0);

        auto *code = new QLabel(QStringLiteral("Código: ") + expected, this);
        code->setObjectName(QStringLiteral("quarvConfirmCode"));
        code->setTextFormat(Qt::PlainText);
        code->setAlignment(Qt::AlignHCenter);
        code->setWordWrap(true);
        QFont big = QApplication::font();
        big.setPixelSize(22);
        big.setWeight(QFont::ExtraBold);
        big.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
        code->setFont(big);
        QPalette pal = code->palette();
        pal.setColor(QPalette::WindowText, colors.onSurface);
        code->setPalette(pal);
        layout->addWidget(code);
        layout->addSpacing(12);

        auto *caption = new QLabel(hint, this);
        caption->setObjectName(QStringLiteral("quarvConfirmCodeHint"));
        caption->setTextFormat(Qt::PlainText);
        QFont small = QApplication::font();
        small.setPixelSize(12);
        caption->setFont(small);
        QPalette captionPal = caption->palette();
        captionPal.setColor(QPalette::WindowText, colors.onSurfaceVariant);
        caption->setPalette(captionPal);
        layout->addWidget(caption);
        layout->addSpacing(4);

        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("quarvConfirmCodeField"));
        // Typed by a person, however fast: never a scanned receipt.
        CupomWedgeDetector::registerTypedCodeField(m_field);
        m_field->setAccessibleName(hint);
        m_field->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
        m_field->setValidator(new CodeCharactersValidator(m_field));
        m_field->setMinimumHeight(40);
        QFont fieldFont = QApplication::font();
        fieldFont.setPixelSize(16);
        m_field->setFont(fieldFont);
        layout->addWidget(m_field);

        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("quarvConfirmCodeError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setFont(small);
        QPalette errorPal = m_error->palette();
        errorPal.setColor(QPalette::WindowText, colors.error);
        m_error->setPalette(errorPal);
        m_error->hide();
        layout->addSpacing(4);
        layout->addWidget(m_error);

        // textEdited fires for the user's edits only, and the first one after a failed try clears
        // the error. isHidden() tells whether the label itself was hidden, whatever the state of
        // its parents.
        QObject::connect(m_field, &QLineEdit::textEdited, this, [this] {
            if (!m_error->isHidden()) {
                setError({});
            }
        });
        QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    }

    // Closes the dialog with true when the typed code matches, else shows the error.
    void submit() {
        // The comparison is case-sensitive: "ab-1" does not match "AB-1".
        if (m_field->text().trimmed() == m_expected) {
            m_field->clearFocus();
            closeQuarvDialog(this, QVariant(true));
            return;
        }
        setError(kWrongCode);
    }

    void cancel() {
        m_field->clearFocus();
        closeQuarvDialog(this, QVariant(false));
    }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        m_field->setFocus(Qt::OtherFocusReason);
    }

private:
    // An empty text means no error: it hides the label and drops the field's style sheet, which
    // brings back the normal border. The border colour is read at each call, while the label keeps
    // the colour it got in the constructor.
    void setError(const QString &text) {
        m_error->setText(text);
        m_error->setVisible(!text.isEmpty());
        m_field->setStyleSheet(text.isEmpty() ? QString()
                                              : QStringLiteral("QLineEdit { border: 1px solid %1; }")
                                                    .arg(AppColors::current().error.name()));
    }

    QString m_expected;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

}  // namespace

// The frame starts without a child because the shell takes this dialog as its parent, so it can be
// made only once the base is built.
QuarvDialog::QuarvDialog(Config config, QWidget *parent) : QuarvDialogFrame(nullptr, parent) {
    // An icon given by the caller is kept. Otherwise it is chosen here, while config still holds
    // its fields; they are moved into the shell below, which is also why maxWidth is copied out
    // first.
    if (!config.icon) {
        config.icon = quarvDefaultDialogIcon(config.type, config.actions, config.message, config.title);
    }
    const qreal maxWidth = config.maxWidth;
    m_shell = new QuarvDialogShell(std::move(config), this);
    setChild(m_shell);
    // The shell may be wider than asked, to hold its buttons' labels whole.
    setMaximumWidth(qMax(qRound(maxWidth), m_shell->maximumWidth()));
}

QCoro::Task<std::optional<QVariant>> showQuarvDialog(QWidget *context, QString title, QuarvDialogType type,
                                                     QuarvDialogOptions options) {
    // An explicit barrierDismissible wins; without it only a dialog of normal priority can be
    // dismissed by the barrier.
    const bool dismissible =
        options.barrierDismissible.value_or(options.priority == QuarvDialogPriority::normal);

    // The action callback is part of the config the dialog is built from, so it exists before the
    // dialog does. It holds this shared slot, which is filled in right after construction. The
    // QPointer inside turns null when the dialog is destroyed, so a late action closes nothing,
    // and the callback does not own the dialog.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto *dialog = new QuarvDialog({.type = type,
                                    .title = std::move(title),
                                    .message = std::move(options.message),
                                    .contextChip = std::move(options.contextChip),
                                    .details = options.details,
                                    .detailsMaxHeight = options.detailsMaxHeight,
                                    .actions = options.actions.value_or(quarvDefaultDialogActions()),
                                    .icon = std::move(options.icon),
                                    .accentColor = options.accentColor,
                                    .primaryActionColor = options.primaryActionColor,
                                    .onAction = [self](const QuarvDialogAction &action) {
                                        if (*self) {
                                            closeQuarvDialog(*self, action.value);
                                        }
                                    },
                                    .enterPressesPrimary = options.enterPressesPrimary});
    *self = dialog;

    QuarvRouteOptions route;
    route.barrierDismissible = dismissible;
    route.useRootNavigator = options.useRootNavigator;
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(context, dialog, route);
    co_return result;
}

QCoro::Task<bool> showQuarvCodeConfirmDialog(QWidget *context, QString title, QString message,
                                             QString confirmLabel, QuarvCodeConfirmOptions options) {
    // A blank expected code would let an empty field through, so it is drawn instead.
    QString expected = options.expectedCode.value_or(QString()).trimmed();
    if (expected.isEmpty()) {
        expected = AppScope::root().get<ConfirmCodeSource>().draw();
    }
    // The danger type is enough for the destructive look of the icon, while the card's colour and
    // the confirm button follow destructiveConfirm alone.
    const bool destructiveLook = options.destructiveConfirm || options.type == QuarvDialogType::danger;
    const std::optional<QuarvIcon> icon = quarvConfirmDialogIcon(confirmLabel, destructiveLook, message, title);

    QWidget *host = dialogHost(context, true);
    // A host 599 wide gets the compact header, one 600 wide does not, and no host at all counts as
    // wide.
    const bool narrow = host ? host->width() < 600 : false;
    const AppColors &colors = AppColors::current();

    auto *body = new CodeConfirmBody(expected, options.codeHintLabel);
    // Lets the action callback notice that the body has been destroyed, in which case a press does
    // nothing.
    QPointer<CodeConfirmBody> bodyRef(body);
    auto *card = new QuarvDialogDetailCard(options.destructiveConfirm ? colors.error : colors.primary, body);

    QuarvDialog::Config config;
    config.type = options.type;
    config.title = title;
    config.message = message;
    config.contextChip = options.contextChip;
    config.details = card;
    config.actions = {
        {.label = QStringLiteral("Cancelar"), .value = QVariant(false), .primary = false, .destructive = false},
        {.label = confirmLabel, .value = QVariant(true), .primary = true, .destructive = options.destructiveConfirm},
    };
    config.icon = icon;
    config.compactHeader = narrow;
    config.scrollable = true;
    // The value true only asks for a check here: submit() compares the code and closes the dialog
    // on a match. Unlike in showQuarvDialog(), the action's value is not passed on as the result.
    config.onAction = [bodyRef](const QuarvDialogAction &action) {
        if (!bodyRef) {
            return;
        }
        if (action.value.toBool()) {
            bodyRef->submit();
        } else {
            bodyRef->cancel();
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));

    QuarvRouteOptions route;
    // The barrier does not dismiss this dialog, so a stray click cannot throw away a half-typed
    // code.
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(context, dialog, route);
    // A dialog that ends without a value counts as not confirmed.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
