/*
 * Collects the data of a new payee, a person (CPF) or a company (CNPJ), and gives it back as a
 * JSON object; the service is asked for registry data, the address policy and the document check,
 * while the save itself is left to the caller. One host window shows the kind choice and then puts
 * the form in its place. A person fills one page, a company goes through entry, confirmation and
 * contact, and both end at the address step, where the finished object closes the window. Handlers
 * change member state and then call render(), which derives the visible page, texts and buttons
 * from it. Coroutines hold a QPointer to the form and test it after waiting, because the window
 * may close meanwhile.
 */
#include "presentation/features/payments/widgets/payee_user_form_dialog.h"

#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/widgets/payee_save_flow.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/text_controller.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/payment_mask_formatter.h"
#include "utils/pix/pix_cadastro_gaps.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {
namespace {

// Blue stands for a person and teal for a company, on the choice cards as well as in the form.
// Blue also serves as the accent of the kind choice and of the question about the contact type.
const QColor kPayeeFormBlue(0x3B, 0x82, 0xF6);
const QColor kPayeeFormTeal(0x0F, 0x76, 0x6E);
// Marks the CPF helper line once the number is complete and valid; other helper texts keep the
// theme's colour.
const QColor kPayeeFormValidGreen(0x22, 0xC5, 0x5E);

// Keeps the ASCII digits 0 to 9 and drops everything else, so masked and bare input compare alike:
// "123.456-7" gives "1234567". The plain range test also leaves out digits of other scripts, which
// QChar::isDigit would accept.
QString payeeFormDigits(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            out.append(c);
        }
    }
    return out;
}

// Text is forced to plain because some labels show names that come from the registry; with Qt's
// automatic detection, a name that looks like markup would be rendered as such.
QLabel *payeeFormLabel(const QString &text, QWidget *parent, int px, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    label->setFont(f);
    return label;
}

// Sets the colour through the palette role a QLabel draws its text with, leaving the font and any
// style sheet of the label as they are. It can therefore be called again each time the message
// under a field changes.
void payeeFormLabelColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// A labelled line edit with the message line under it (help text or error).
QLineEdit *payeeMessageField(const QString &label, const QString &objectName, QVBoxLayout *into, QWidget *parent,
                        QLabel **message) {
    into->addWidget(payeeFormLabel(label, parent, 12));
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    into->addWidget(field);
    *message = payeeFormLabel(QString(), parent, 12);
    (*message)->setObjectName(objectName + QStringLiteral("Message"));
    into->addWidget(*message);
    return field;
}

// An error takes the place of the helper text and uses the error colour, whatever helperColor
// says. With no error, the helper appears in helperColor, or in the theme's muted colour when none
// is given.
void showPayeeFieldMessage(QLabel *label, const std::optional<QString> &error, const QString &helper,
                 std::optional<QColor> helperColor = std::nullopt) {
    const AppColors &colors = AppColors::current();
    if (error) {
        label->setText(*error);
        payeeFormLabelColor(label, colors.error);
    } else {
        label->setText(helper);
        payeeFormLabelColor(label, helperColor.value_or(colors.onSurfaceVariant));
    }
    // An empty message hides its label, so the layout gives the line no room. A CPF of more than
    // 11 digits without an error, for instance, has an empty helper.
    label->setVisible(!label->text().isEmpty());
}

// A read-only box with its label; the value (or "-") goes into *value.
QWidget *campoSomenteLeitura(QuarvGlyph icon, const QString &label, QWidget *parent, QLabel **value) {
    const AppColors &colors = AppColors::current();
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("campoSomenteLeitura"));
    // The selector by object name keeps the border and background on the box itself. QLabel
    // derives from QFrame, and a rule without a selector would pass down to the icon and the two
    // texts inside.
    box->setStyleSheet(QStringLiteral("#campoSomenteLeitura { background: %1; border: 1px solid %2; "
                                      "border-radius: 10px; }")
                           .arg(colors.surfaceContainerHigh.name(), colors.outlineVariant.name()));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    auto *iconLabel = new QLabel(box);
    iconLabel->setPixmap(QuarvIcon(icon).pixmap(20, colors.onSurfaceVariant));
    row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *caption = payeeFormLabel(label, box, 12);
    payeeFormLabelColor(caption, colors.onSurfaceVariant);
    texts->addWidget(caption);
    *value = payeeFormLabel(QStringLiteral("-"), box, 15);
    QFont f = (*value)->font();
    f.setWeight(QFont::DemiBold);
    (*value)->setFont(f);
    texts->addWidget(*value);
    row->addLayout(texts, 1);
    return box;
}

QString payeeValueOrDash(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// The formatter holds a reference to the mask, not a copy, so the mask passed in must live at
// least as long as the field the formatter is attached to.
TextInputFormatting::Formatter payeeMask(const PaymentMaskFormatter &mask) {
    return [&mask](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return mask.formatEditUpdate(oldValue, newValue);
    };
}

}  // namespace

// ---- the type choice ------------------------------------------------------

PaymentTipoCadastroCard::PaymentTipoCadastroCard(QColor accent, QuarvGlyph icon, QString title, QString subtitle,
                                                 std::function<void()> onTap, QWidget *parent)
    : QPushButton(parent), m_title(title) {
    // The card is a push button with labels laid out inside it. The labels let mouse events
    // through, so a press anywhere on the card, text and icons included, acts on the button and
    // shows its cursor.
    setObjectName(QStringLiteral("paymentTipoCard"));
    setCursor(Qt::PointingHandCursor);
    QColor tint = accent;
    tint.setAlphaF(0.08);
    QColor border = accent;
    border.setAlphaF(0.35);
    // The colours are written with their alpha part (#AARRGGBB). Plain name() would drop it and
    // paint the 8% tint and the 35% border as solid accent colour.
    setStyleSheet(QStringLiteral("#paymentTipoCard { background: %1; border: 1px solid %2; border-radius: 14px; "
                                 "text-align: left; }")
                      .arg(tint.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *badge = new QLabel(this);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    QColor badgeFill = accent;
    badgeFill.setAlphaF(0.15);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(badgeFill.name(QColor::HexArgb)));
    badge->setPixmap(QuarvIcon(icon).pixmap(22, accent));
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(badge);
    auto *texts = new QVBoxLayout;
    QLabel *titleLabel = payeeFormLabel(title, this, 15, true);
    payeeFormLabelColor(titleLabel, accent);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel *subtitleLabel = payeeFormLabel(subtitle, this, 13);
    payeeFormLabelColor(subtitleLabel, AppColors::current().onSurfaceVariant);
    subtitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(QuarvIcon(QuarvGlyph::chevronRight).pixmap(20, accent));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    // A push button takes its size hint from its own text and icon, both empty here, and not from
    // the layout placed in it. Without this minimum the card could shrink below the height of its
    // two lines of text.
    setMinimumHeight(72);
    // The callback is moved into the connection and lives as long as the card. A card made without
    // a callback simply does nothing when tapped.
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) {
            onTap();
        }
    });
}

namespace {

// "Novo cadastro": the two kinds of person and "Cancelar" (which gives
// nothing). A chosen kind goes to onChoice ("cpf" or "cnpj").
QuarvDialog *payeeTipoCadastroDialog(std::function<void(QString tipo)> onChoice) {
    auto *cards = new QWidget;
    cards->setMaximumWidth(420);
    auto *layout = new QVBoxLayout(cards);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Makes the tap handler for one card. Keeping the bare pointer is fine because the callers
    // pass string literals, which exist for the whole run; a pointer into a temporary string would
    // dangle by the time of the tap.
    auto choose = [onChoice](const char *tipo) { return [onChoice, tipo] { onChoice(QString::fromLatin1(tipo)); }; };
    layout->addWidget(new PaymentTipoCadastroCard(kPayeeFormBlue, QuarvGlyph::person, UserFormTexts::kPessoaFisica,
                                                  UserFormTexts::kPessoaFisicaSub, choose("cpf"), cards));
    layout->addWidget(new PaymentTipoCadastroCard(kPayeeFormTeal, QuarvGlyph::business, UserFormTexts::kPessoaJuridica,
                                                  UserFormTexts::kPessoaJuridicaSub, choose("cnpj"), cards));
    // The cancel handler has to be passed to the constructor of the very dialog it closes. It gets
    // this shared, still empty pointer, which is filled in right after construction; being a
    // QPointer, it turns null if the dialog is destroyed first.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto *dialog = new QuarvDialog({.type = QuarvDialogType::payment,
                                    .title = UserFormTexts::kTipoTitle,
                                    .message = UserFormTexts::kTipoMessage,
                                    .details = cards,
                                    .actions = {QuarvDialogAction{.label = UserFormTexts::kCancelar, .value = QVariant()}},
                                    .icon = QuarvIcon(QuarvGlyph::personAdd),
                                    .accentColor = kPayeeFormBlue,
                                    .onAction = [self](const QuarvDialogAction &) {
                                        if (*self) {
                                            // Closes without a value, which the waiting function
                                            // returns as no choice. Cancel is the single action of
                                            // this dialog, so the action received needs no
                                            // inspection.
                                            closeQuarvDialog(*self);
                                        }
                                    }});
    *self = dialog;
    return dialog;
}

// One dialog window that shows the kind choice, then the form in its place.
class PayeeCreationDialogHost : public QWidget {
public:
    // Starts on the kind choice. The data source is kept here only to be handed to the form, which
    // does not exist until a card has been tapped.
    explicit PayeeCreationDialogHost(SalesLocalDataSource source) : m_source(std::move(source)) {
        setObjectName(QStringLiteral("payeeCreationDialogHost"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        show(payeeTipoCadastroDialog([this](QString tipo) { openForm(std::move(tipo)); }));
    }

private:
    // Swaps the page shown in the window: the old one leaves the layout, is hidden and is deleted
    // later, then the new one is adopted. The name hides QWidget::show() within this class, so
    // code here that wants to show the host itself must call QWidget::show() explicitly.
    void show(QWidget *page) {
        if (m_page) {
            layout()->removeWidget(m_page);
            m_page->hide();
            m_page->deleteLater();  // the tapped card is one of its children
        }
        m_page = page;
        page->setParent(this);
        // The window holds the host and not the page, so the page's width limit has to be repeated
        // on the host. It is copied at each swap because the choice and the form set their own
        // limits.
        setMaximumWidth(page->maximumWidth());
        layout()->addWidget(page);
        page->show();
    }

    // The form takes the choice's place at once, in the same window: the keys
    // typed right after the tap reach its first field, never a window that is
    // closing while another opens.
    void openForm(QString tipo) {
        // The tapped page is deleted only when control is back in the event loop, so its cards can
        // still fire. The flag makes a second tap harmless: it cannot replace a form that is
        // already open.
        if (m_formShown) {
            return;
        }
        m_formShown = true;
        // A click outside may close the kind choice, where nothing has been typed yet. From the
        // form on it no longer closes the window, so a stray click does not throw away the input.
        if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
            route->setBarrierDismissible(false);
        }
        show(new PayeeUserFormDialog(m_source, std::move(tipo)));
    }

    SalesLocalDataSource m_source;
    QPointer<QWidget> m_page;
    bool m_formShown = false;
};

}  // namespace

// Asks for the kind alone, without going on to the form. The choice closes the dialog with "cpf"
// or "cnpj" as its value, while the cancel button closes it with none.
QCoro::Task<std::optional<QString>> showPaymentCadastroTipoDialog(QWidget *context) {
    auto self = std::make_shared<QPointer<QWidget>>();
    QuarvDialog *dialog = payeeTipoCadastroDialog([self](QString tipo) {
        // Same late-filled pointer as in payeeTipoCadastroDialog: the callback is created before
        // the dialog it has to close, and the pointer is set just below, before the dialog is
        // shown.
        if (*self) {
            closeQuarvDialog(*self, QVariant(tipo));
        }
    });
    *self = dialog;
    auto showing = showQuarvDialogRoute(context, dialog, {.barrierDismissible = true});
    const std::optional<QVariant> value = co_await std::move(showing);
    const std::optional<QString> tipo = quarvValueAs<QString>(value);
    // Anything but the two known kinds counts as no choice, so callers need to handle just "cpf",
    // "cnpj" or none.
    if (tipo && (*tipo == QLatin1String("cpf") || *tipo == QLatin1String("cnpj"))) {
        co_return tipo;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> showNovoUsuarioPagamentoFormDialog(QWidget *context,
                                                                          SalesLocalDataSource source) {
    // The window opens dismissible by an outside click for the kind choice; the host withdraws
    // that once the form appears. The value awaited below is the object passed to closeDialog, and
    // a cancelled choice or form gives none.
    auto showing = showQuarvDialogRoute(context, new PayeeCreationDialogHost(std::move(source)),
                                        {.barrierDismissible = true});
    const std::optional<QVariant> value = co_await std::move(showing);
    co_return quarvValueAs<QJsonObject>(value);
}

// Looks a CNPJ up in the registry and shows its own notice when that fails. An invalid number
// gives none without a notice, because executarConsultaCnpj has already put the error under the
// field. No exception of the awaited lookup reaches the caller.
QCoro::Task<std::optional<CnpjDadosBeneficiario>> consultarCnpjReceitaNoForm(QString cnpj, QWidget *context,
                                                                             SalesLocalDataSource source) {
    const QPointer<QWidget> alive(context);
    const QString normalized = normalizeCpfOrCnpj(cnpj);
    if (!isValidCnpj(normalized)) {
        co_return std::nullopt;
    }
    std::optional<CnpjDadosBeneficiario> record;
    auto lookup = source.consultarDadosCnpj(normalized);
    try {
        record = co_await std::move(lookup);
    } catch (...) {
        record.reset();
    }
    // This test has to come before the notices, which are shown on the context widget. If the
    // screen closed during the lookup, a record that did arrive is dropped too.
    if (!alive) {
        co_return std::nullopt;
    }
    if (!record) {
        QuarvFeedback::showErrorSnack(context, UserFormTexts::kCnpjNaoConsultado, std::chrono::seconds(4));
        co_return std::nullopt;
    }
    // A record without a name is still returned, since its address and phone can be used; the user
    // is merely told that the name is missing.
    if (record->nome.trimmed().isEmpty()) {
        QuarvFeedback::showInfoSnack(context, UserFormTexts::kCnpjSemNome, std::chrono::seconds(4));
    }
    co_return record;
}

// Decides whether the contact can be used, asking only when its length leaves doubt. No digits or
// 11 digits pass at once. With 10 digits, "fixo" passes and "celular" is refused with an error;
// with 8 digits, both answers are refused, each with its own error. The error goes through
// reportError, so the caller decides where it appears.
QCoro::Task<bool> confirmarTipoContatoSeNecessario(QWidget *context, std::function<void(QString)> reportError,
                                                   QString contact) {
    const QString digits = payeeFormDigits(contact);
    if (digits.isEmpty() || digits.size() == 11) {
        co_return true;
    }
    QList<QuarvDialogAction> actions{
        QuarvDialogAction{.label = UserFormTexts::kCancelar, .value = QVariant()},
        QuarvDialogAction{.label = UserFormTexts::kTelefoneFixo, .value = QVariant(QStringLiteral("fixo"))},
        QuarvDialogAction{.label = UserFormTexts::kCelular, .value = QVariant(QStringLiteral("celular")), .primary = true},
    };
    QuarvDialogOptions options{.accentColor = kPayeeFormBlue,
                               .actions = actions,
                               .barrierDismissible = true,
                               .icon = QuarvIcon(QuarvGlyph::help),
                               .message = digits.size() == 10 ? UserFormTexts::kTipoContato10
                                                              : UserFormTexts::kTipoContatoOutro,
                               .priority = QuarvDialogPriority::important};
    auto asking = showQuarvDialog(context, UserFormTexts::kTipoContatoTitle, QuarvDialogType::confirm,
                                  std::move(options));
    const std::optional<QVariant> value = co_await std::move(asking);
    // A cancelled or dismissed question becomes an empty string, matches neither kind and ends in
    // false with no error text: the user simply returns to the form.
    const QString choice = quarvValueAs<QString>(value).value_or(QString());
    if (choice == QLatin1String("celular")) {
        reportError(UserFormTexts::kCelularExige);
        co_return false;
    }
    if (choice == QLatin1String("fixo")) {
        if (digits.size() == 10 || digits.size() == 11) {
            co_return true;
        }
        reportError(UserFormTexts::kFixoExige);
        co_return false;
    }
    co_return false;
}

// True means that the payee goes on without an address; false sends the user back to the address
// fields, which keep what was typed.
QCoro::Task<bool> confirmarAvisoEnderecoAusentePagamento(QWidget *context) {
    auto asking = showConfirmActionDialog(context, UserFormTexts::kSemEnderecoTitle, UserFormTexts::kSemEnderecoMessage,
                                          UserFormTexts::kCriarAssim,
                                          QuarvConfirmActionOptions{.cancelLabel = UserFormTexts::kVoltarPreencher});
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

// ---- the form -------------------------------------------------------------

PayeeUserFormDialog::PayeeUserFormDialog(SalesLocalDataSource source, QString tipo, QWidget *parent)
    : QWidget(parent),
      m_source(std::move(source)),
      m_tipoDocumento(tipo.trimmed().toLower() == QLatin1String("cnpj") ? QStringLiteral("cnpj")
                                                                         : QStringLiteral("cpf")),
      m_policy(PixCadastroPolicyCache::cached()) {
    // The initialiser has already settled the kind: "cnpj" in any case, with or without
    // surrounding spaces, gives a company and any other text a person. It does not change
    // afterwards, so the pages built below fit the form for its whole life.
    m_accent = isCompany() ? kPayeeFormTeal : kPayeeFormBlue;
    // The controllers must exist before the pages are built, because the pages bind their fields
    // to them. Both kinds create all ten. In a company form no field edits the name: its
    // controller receives the registry name and feeds the read-only box on the contact page.
    for (TextController **ctrl : {&m_nomeCtrl, &m_cpfCtrl, &m_telCtrl, &m_cepCtrl, &m_logradouroCtrl, &m_numeroCtrl,
                                  &m_complementoCtrl, &m_bairroCtrl, &m_cidadeCtrl, &m_ufCtrl}) {
        *ctrl = new TextController(this);
    }

    setObjectName(QStringLiteral("userFormDialog"));
    // A plain QWidget subclass does not paint a style sheet background on its own; without this
    // attribute the rounded surface set below would not appear.
    setAttribute(Qt::WA_StyledBackground, true);
    const AppColors &colors = AppColors::current();
    setStyleSheet(QStringLiteral("#userFormDialog { background: %1; border-radius: 16px; }").arg(colors.surface.name()));
    setMaximumWidth(420);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    outer->setSpacing(12);

    auto *header = new QHBoxLayout;
    m_badge = new QLabel(this);
    m_badge->setFixedSize(44, 44);
    m_badge->setAlignment(Qt::AlignCenter);
    QColor badgeFill = m_accent;
    badgeFill.setAlphaF(0.15);
    m_badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(badgeFill.name(QColor::HexArgb)));
    m_badge->setPixmap(QuarvIcon(isCompany() ? QuarvGlyph::business : QuarvGlyph::person).pixmap(24, m_accent));
    header->addWidget(m_badge);
    auto *headerTexts = new QVBoxLayout;
    m_title = payeeFormLabel(QString(), this, 18, true);
    m_title->setObjectName(QStringLiteral("userFormTitle"));
    headerTexts->addWidget(m_title);
    m_pill = payeeFormLabel(isCompany() ? UserFormTexts::kPillCnpj : UserFormTexts::kPillCpf, this, 12, true);
    m_pill->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 2px 8px;")
                              .arg(m_accent.name()));
    // One line, as tall and wide as its text and padding: wrapped, the label
    // was given one line's height for two and showed half of each.
    m_pill->setWordWrap(false);
    m_pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    headerTexts->addWidget(m_pill, 0, Qt::AlignLeft);
    header->addLayout(headerTexts, 1);
    outer->addLayout(header);

    // The pages sit in a scroll area because showEvent limits the form's height. The header and
    // the action buttons stay outside it and remain visible while a long page scrolls.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_pages = new QStackedWidget;
    scroll->setWidget(m_pages);
    outer->addWidget(scroll, 1);
    // Only the pages of the chosen kind are built, so the widgets of the other kind do not exist.
    // Code that serves both kinds, such as render() and showEvent, must branch on the kind or
    // check before touching them.
    if (isCompany()) {
        m_entradaPage = buildEntrada();
        m_confirmacaoPage = buildConfirmacao();
        m_contatoPage = buildContato();
        m_pages->addWidget(m_entradaPage);
        m_pages->addWidget(m_confirmacaoPage);
        m_pages->addWidget(m_contatoPage);
    } else {
        m_pessoaPage = buildPessoa();
        m_pages->addWidget(m_pessoaPage);
    }
    // The address page is common to both kinds and is the last step of each.
    m_enderecoPage = buildEtapaEndereco();
    m_pages->addWidget(m_enderecoPage);

    auto *actions = new QHBoxLayout;
    m_secondary = new QPushButton(this);
    m_secondary->setObjectName(QStringLiteral("userFormSecondary"));
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("userFormPrimary"));
    m_primary->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; "
                                            "padding: 8px 14px; } QPushButton:disabled { background: %2; }")
                                 .arg(m_accent.name(), colors.outlineVariant.name()));
    // The ring is a child of the button placed by position, not by a layout, so showing or hiding
    // it does not move the caption. render() shows it while m_saving is set.
    m_primarySpinner = new QuarvProgressRing(16, Qt::white, m_primary);
    m_primarySpinner->move(8, 8);
    actions->addWidget(m_secondary, 1);
    actions->addWidget(m_primary, 1);
    outer->addLayout(actions);

    connect(m_secondary, &QPushButton::clicked, this, [this] {
        if (m_saving) {
            return;
        }
        // In the address step this button goes one step back instead of closing. The typed address
        // stays in its controllers, and the pending payload is built anew when the user continues
        // again.
        if (m_enderecoStep) {
            m_enderecoStep = false;
            render();
            return;
        }
        closeDialog(std::nullopt);
    });
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (!m_saving) {
            spawn(onContinuarCadastro());
        }
    });

    // The handlers are connected after all pages and buttons have been made, because each of them
    // ends in render(), which touches widgets from the whole form. Connecting earlier could run it
    // against widgets not yet created.
    connect(m_nomeCtrl, &TextController::textChanged, this, [this] {
        m_nomeError.reset();
        render();
    });
    connect(m_telCtrl, &TextController::textChanged, this, [this] {
        m_contatoError.reset();
        render();
    });
    // Person and company share the document controller but react differently: a CPF is checked on
    // the spot, while a complete CNPJ starts a registry lookup.
    connect(m_cpfCtrl, &TextController::textChanged, this, [this] {
        if (isCompany()) {
            onDocumentoEdited();
        } else {
            onCpfChanged();
        }
    });

    render();
    // The form is usable at once with the cached policy taken in the initialiser. The fresh one
    // arrives later and is applied by another render().
    spawn(carregarPixCadastroPolicy());
}

PayeeUserFormDialog::~PayeeUserFormDialog() { m_closing = true; }

// The CNPJ page of a company. It sets m_documentoField and m_documentoMessage, as buildPessoa does
// for a person; the constructor calls one or the other, so these members refer to a single field
// in any given form.
QWidget *PayeeUserFormDialog::buildEntrada() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(payeeFormLabel(UserFormTexts::kCnpjLabel, page, 12));
    auto *row = new QHBoxLayout;
    m_documentoField = new QLineEdit(page);
    m_documentoField->setObjectName(QStringLiteral("userFormCnpj"));
    m_documentoField->addAction(QuarvIcon(QuarvGlyph::business).toQIcon(18, m_accent), QLineEdit::LeadingPosition);
    TextInputFormatting::attach(m_documentoField, payeeMask(PaymentMaskFormatter::documentField()));
    TextController::bind(m_documentoField, m_cpfCtrl);
    row->addWidget(m_documentoField, 1);
    m_cnpjSpinner = new QuarvProgressRing(18, m_accent, page);
    row->addWidget(m_cnpjSpinner);
    layout->addLayout(row);
    m_documentoMessage = payeeFormLabel(QString(), page, 12);
    m_documentoMessage->setObjectName(QStringLiteral("userFormCnpjMessage"));
    layout->addWidget(m_documentoMessage);
    m_consultar = new QPushButton(page);
    m_consultar->setObjectName(QStringLiteral("userFormConsultarCnpj"));
    m_consultar->setIcon(QuarvIcon(QuarvGlyph::search).toQIcon(18, m_accent));
    layout->addWidget(m_consultar);
    layout->addStretch(1);
    // The button forces the lookup, so it also repeats a number that was already tried, for
    // example after a failure.
    connect(m_consultar, &QPushButton::clicked, this, [this] { spawn(executarConsultaCnpj(true)); });
    return page;
}

QWidget *PayeeUserFormDialog::buildConfirmacao() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(payeeFormLabel(UserFormTexts::kConfirmeTitulo, page, 16, true));
    layout->addWidget(payeeFormLabel(UserFormTexts::kConfirmeTexto, page, 13));
    layout->addWidget(campoSomenteLeitura(QuarvGlyph::business, UserFormTexts::kRazaoSocial, page, &m_confRazao));
    layout->addWidget(campoSomenteLeitura(QuarvGlyph::badge, UserFormTexts::kCnpj, page, &m_confCnpj));
    // The box is kept besides its value label because render() hides it whole when the registry
    // gave no phone.
    m_confTelefoneBox = campoSomenteLeitura(QuarvGlyph::person, UserFormTexts::kTelefoneConsulta, page, &m_confTelefone);
    layout->addWidget(m_confTelefoneBox);
    auto *buttons = new QHBoxLayout;
    m_voltarConsulta = new QPushButton(UserFormTexts::kVoltar, page);
    m_voltarConsulta->setObjectName(QStringLiteral("userFormVoltarConsulta"));
    m_confirmarDados = new QPushButton(UserFormTexts::kConfirmarDados, page);
    m_confirmarDados->setObjectName(QStringLiteral("userFormConfirmarDados"));
    buttons->addWidget(m_voltarConsulta, 1);
    buttons->addWidget(m_confirmarDados, 1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_voltarConsulta, &QPushButton::clicked, this, [this] { reiniciarFluxoCnpj(); });
    connect(m_confirmarDados, &QPushButton::clicked, this, [this] { confirmarDadosCnpjConsultados(); });
    return page;
}

// Called by one page builder per form, buildContato or buildPessoa, so m_contatoField and its
// message refer to a single field although both kinds use them.
void PayeeUserFormDialog::addContatoField(const QString &label, QVBoxLayout *layout, QWidget *page) {
    m_contatoField =
        payeeMessageField(label, QStringLiteral("userFormContato"), layout, page, &m_contatoMessage);
    m_contatoField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    TextInputFormatting::attach(m_contatoField, payeeMask(PaymentMaskFormatter::phoneField()));
    TextController::bind(m_contatoField, m_telCtrl);
}

QWidget *PayeeUserFormDialog::buildContato() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(campoSomenteLeitura(QuarvGlyph::business, UserFormTexts::kRazaoSocial, page, &m_contatoRazao));
    layout->addWidget(campoSomenteLeitura(QuarvGlyph::badge, UserFormTexts::kCnpj, page, &m_contatoCnpj));
    addContatoField(UserFormTexts::kContato, layout, page);
    layout->addStretch(1);
    return page;
}

QWidget *PayeeUserFormDialog::buildPessoa() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_nomeField = payeeMessageField(UserFormTexts::kNomeLabel, QStringLiteral("userFormNome"), layout, page, &m_nomeMessage);
    m_nomeField->addAction(QuarvIcon(QuarvGlyph::badge).toQIcon(18, m_accent), QLineEdit::LeadingPosition);
    TextInputFormatting::attach(m_nomeField, TextInputFormatting::Formatter(&UpperCaseTextFormatter::formatEditUpdate));
    TextController::bind(m_nomeField, m_nomeCtrl);
    m_documentoField =
        payeeMessageField(UserFormTexts::kCpfLabel, QStringLiteral("userFormCpf"), layout, page, &m_documentoMessage);
    m_documentoField->setInputMethodHints(Qt::ImhDigitsOnly);
    TextInputFormatting::attach(m_documentoField, payeeMask(PaymentMaskFormatter::cpfField()));
    TextController::bind(m_documentoField, m_cpfCtrl);
    addContatoField(UserFormTexts::kContatoLabel, layout, page);
    layout->addStretch(1);
    return page;
}

QWidget *PayeeUserFormDialog::buildEtapaEndereco() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(payeeFormLabel(UserFormTexts::kEndereco, page, 16, true));
    m_enderecoInfo = payeeFormLabel(QString(), page, 13);
    m_enderecoInfo->setObjectName(QStringLiteral("userFormEnderecoInfo"));
    layout->addWidget(m_enderecoInfo);
    // The address block edits the form's own controllers. That is how registry data written by
    // confirmarDadosCnpjConsultados shows up in the fields, and how enderecoAtual() reads the
    // input without asking the block.
    m_enderecoFields = new EnderecoFormFields(
        EnderecoControllers{.cep = m_cepCtrl,
                            .logradouro = m_logradouroCtrl,
                            .numero = m_numeroCtrl,
                            .complemento = m_complementoCtrl,
                            .bairro = m_bairroCtrl,
                            .cidade = m_cidadeCtrl,
                            .uf = m_ufCtrl,
                            .referencia = nullptr},
        {}, false, page);
    layout->addWidget(m_enderecoFields);
    m_enderecoErrorLabel = payeeFormLabel(QString(), page, 13);
    m_enderecoErrorLabel->setObjectName(QStringLiteral("userFormEnderecoError"));
    payeeFormLabelColor(m_enderecoErrorLabel, AppColors::current().error);
    layout->addWidget(m_enderecoErrorLabel);
    layout->addStretch(1);
    return page;
}

// Fits the form to the screen and puts the cursor in the first field, which can only be done once
// the form is shown.
void PayeeUserFormDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    const QuarvScreenMetrics metrics = quarvScreenMetricsFor(this);
    if (metrics.size.isValid()) {
        const int screenHeight = metrics.size.height();
        // Takes 92% of the height the on-screen keyboard leaves free, but not less than 280
        // pixels. A screen of 800 with a keyboard of 300 gives 460; with a keyboard of 600 the
        // result would be 184 and is raised to 280. On a screen lower than 280 the lower bound
        // drops to the screen height, since qBound needs its minimum not to exceed its maximum.
        const int available = qRound((screenHeight - metrics.keyboardHeight) * 0.92);
        const int maxHeight = qBound(qMin(280, screenHeight), available, screenHeight);
        setMaximumHeight(maxHeight);
        const bool compact = metrics.size.width() <= 768;
        // On a narrow screen the minimum equals the maximum, so the form takes the full allowed
        // height whichever page is showing.
        if (compact) {
            setMinimumHeight(maxHeight);
        }
        m_badge->setVisible(!(compact && m_enderecoStep));
    }
    // The name field is built for a person only. A company form falls through to the second branch
    // and starts in the CNPJ field.
    if (m_nomeField && m_pages->currentWidget() == m_pessoaPage) {
        m_nomeField->setFocus();
    } else if (m_documentoField && m_pages->currentWidget() == m_entradaPage) {
        m_documentoField->setFocus();
    }
}

// Brings the whole form in line with the member state. It runs on each keystroke and after each
// state change, so it must be repeatable and must not overwrite text being typed: it writes to
// labels and buttons, not to controllers.
void PayeeUserFormDialog::render() {
    if (m_enderecoStep) {
        m_title->setText(UserFormTexts::kEnderecoTitulo);
    } else {
        m_title->setText(isCompany() ? UserFormTexts::kPessoaJuridica : UserFormTexts::kPessoaFisica);
    }
    m_pill->setVisible(!m_enderecoStep);
    const QuarvScreenMetrics metrics = quarvScreenMetricsFor(this);
    const bool compact = metrics.size.isValid() && metrics.size.width() <= 768;
    // On a narrow screen the address step gives up the badge to leave more room for its fields. An
    // invalid screen size counts as wide.
    m_badge->setVisible(!(compact && m_enderecoStep));

    QWidget *page = m_enderecoPage;
    if (!m_enderecoStep) {
        if (!isCompany()) {
            page = m_pessoaPage;
        } else if (m_etapa == CnpjCadastroEtapa::entrada) {
            page = m_entradaPage;
        } else if (m_etapa == CnpjCadastroEtapa::confirmacao) {
            page = m_confirmacaoPage;
        } else {
            page = m_contatoPage;
        }
    }
    // The page is switched only when it really changes. Otherwise each keystroke, which also ends
    // here, would pull the focus back to the contact field instead of placing it there once on
    // arrival.
    if (m_pages->currentWidget() != page) {
        m_pages->setCurrentWidget(page);
        if (page == m_contatoPage) {
            m_contatoField->setFocus();
        }
    }

    if (isCompany()) {
        showPayeeFieldMessage(m_documentoMessage, m_documentoError, UserFormTexts::kCnpjHelper);
        m_cnpjSpinner->setVisible(m_consultando);
        m_consultar->setText(m_consultando ? UserFormTexts::kConsultandoCnpj : UserFormTexts::kConsultarCnpj);
        m_consultar->setEnabled(!m_consultando);
        const QString documento = formatCpfOrCnpjDisplay(m_cpfCtrl->text());
        // The confirmation texts need a record. executarConsultaCnpj stores it before moving to
        // that page, so the boxes are filled by the same render() that shows them.
        if (m_dados) {
            m_confRazao->setText(payeeValueOrDash(PaymentBeneficiaryRules::normalizeNameForSave(m_dados->nome)));
            m_confCnpj->setText(payeeValueOrDash(documento));
            const QString phone = m_dados->telefone.value_or(QString());
            m_confTelefoneBox->setVisible(!phone.isEmpty());
            m_confTelefone->setText(payeeValueOrDash(applyPaymentPhoneMask(phone)));
        }
        m_contatoRazao->setText(payeeValueOrDash(m_nomeCtrl->text()));
        m_contatoCnpj->setText(payeeValueOrDash(documento));
        showPayeeFieldMessage(m_contatoMessage, m_contatoError, UserFormTexts::kContatoCnpjHelper);
    } else {
        showPayeeFieldMessage(m_nomeMessage, m_nomeError, UserFormTexts::kNomeHelper);
        const QString helper = cpfHelperText();
        // cpfHelperText() returns just a text, so the green colour is chosen by comparing it with
        // kCpfValido. If that function returned another wording for a valid number, the colour
        // would be lost.
        showPayeeFieldMessage(m_documentoMessage, m_documentoError, helper,
                    helper == UserFormTexts::kCpfValido ? std::optional<QColor>(kPayeeFormValidGreen) : std::nullopt);
        showPayeeFieldMessage(m_contatoMessage, m_contatoError, UserFormTexts::kContatoHelper);
    }

    m_enderecoInfo->setText(enderecoObrigatorio() ? UserFormTexts::kEnderecoObrigatorioInfo
                                                  : UserFormTexts::kEnderecoOpcionalInfo);
    // An optional address marks no field required.
    m_enderecoFields->setRequiredMarks(enderecoObrigatorio());
    m_enderecoErrorLabel->setText(m_enderecoError.value_or(QString()));
    m_enderecoErrorLabel->setVisible(m_enderecoError.has_value());
    // The block tells of changes only while an address error is shown.
    if (m_enderecoError) {
        QPointer<PayeeUserFormDialog> self(this);
        m_enderecoFields->setOnChanged([self] {
            if (self) {
                self->m_enderecoError.reset();
                self->render();
            }
        });
    } else {
        m_enderecoFields->setOnChanged({});
    }

    m_secondary->setText(m_enderecoStep ? UserFormTexts::kVoltar : UserFormTexts::kCancelar);
    m_secondary->setEnabled(!m_saving);
    // A company has no main button on the entry and confirmation pages, which carry their own
    // buttons to look up and to confirm. It appears from the contact page on; a person sees it
    // throughout.
    const bool primaryShown = !isCompany() || m_enderecoStep || m_etapa == CnpjCadastroEtapa::contato;
    m_primary->setVisible(primaryShown);
    m_primary->setText(m_enderecoStep ? UserFormTexts::kCriarUsuario : UserFormTexts::kContinuar);
    m_primary->setEnabled(!m_saving);
    m_primarySpinner->setVisible(m_saving);
}

// Tells how far the number has come: no digits gives the empty hint, 4 digits give "(4/11)", and
// 11 valid digits the confirmation. An invalid or overlong number gives an empty text, leaving the
// line to the error.
QString PayeeUserFormDialog::cpfHelperText() const {
    const QString digits = payeeFormDigits(m_cpfCtrl->text());
    if (digits.isEmpty()) {
        return UserFormTexts::kCpfVazio;
    }
    if (digits.size() < 11) {
        return QStringLiteral("Continue digitando (") + QString::number(digits.size()) + QStringLiteral("/11)");
    }
    if (digits.size() == 11 && PaymentBeneficiaryRules::isValidCpfDigits(digits)) {
        return UserFormTexts::kCpfValido;
    }
    return QString();
}

// Judges the number while it is typed, but not before 11 digits, so that a half-typed CPF is not
// called wrong. Falling below 11 digits removes the error again, including the "required" one left
// by a refused attempt to continue.
void PayeeUserFormDialog::onCpfChanged() {
    const QString digits = payeeFormDigits(m_cpfCtrl->text());
    std::optional<QString> live;
    if (digits.size() >= 11 && !PaymentBeneficiaryRules::isValidCpfDigits(digits)) {
        live = UserFormTexts::kCpfInvalido;
    }
    if (live != m_documentoError) {
        m_documentoError = live;
    }
    render();
}

// Any edit removes the old error. As soon as the number is complete and valid the lookup starts by
// itself, without the button.
void PayeeUserFormDialog::onDocumentoEdited() {
    m_documentoError.reset();
    render();
    if (isValidCnpj(normalizeCpfOrCnpj(m_cpfCtrl->text()))) {
        spawn(executarConsultaCnpj(false));
    }
}

QCoro::Task<> PayeeUserFormDialog::executarConsultaCnpj(bool forcar) {
    const QString typed = m_cpfCtrl->text();
    const QString cnpj = normalizeCpfOrCnpj(typed);
    if (!isValidCnpj(cnpj)) {
        // A text of 14 characters has the right length, so its content must be wrong; any other
        // length gets the message about the size.
        m_documentoError = cnpj.size() == 14 ? UserFormTexts::kCnpjInvalido : UserFormTexts::kCnpjTamanho;
        render();
        co_return;
    }
    // An automatic call is dropped when this number was the last one looked up or when a lookup is
    // running. The number is remembered even if its lookup fails, so retyping it does not ask the
    // service again; the button does, as it passes forcar.
    if (!forcar && (cnpj == m_ultimoCnpjConsultado || m_consultando)) {
        co_return;
    }
    QPointer<PayeeUserFormDialog> self(this);
    m_ultimoCnpjConsultado = cnpj;
    m_consultando = true;
    m_documentoError.reset();
    render();
    auto lookup = consultarCnpjReceitaNoForm(typed, this, m_source);
    const std::optional<CnpjDadosBeneficiario> record = co_await std::move(lookup);
    // The form may have been destroyed while waiting, and its members must not be touched before
    // this test.
    if (!self) {
        co_return;
    }
    self->m_consultando = false;
    // A record moves the flow on to the confirmation page. Without one the step stays as it was,
    // and the user has already seen a notice from the lookup.
    if (record) {
        self->m_dados = record;
        self->m_etapa = CnpjCadastroEtapa::confirmacao;
    } else {
        self->m_dados.reset();
    }
    self->render();
}

// Copies the confirmed registry data into the controllers and opens the contact page. The name
// goes through the same normalisation that onContinuarCadastro applies later, so the user sees it
// as it will be saved.
void PayeeUserFormDialog::confirmarDadosCnpjConsultados() {
    if (!m_dados) {
        return;
    }
    const CnpjDadosBeneficiario dados = *m_dados;
    m_nomeCtrl->setText(PaymentBeneficiaryRules::normalizeNameForSave(dados.nome));
    const QString phone = dados.telefone.value_or(QString());
    // The registry phone only fills an empty contact; a number the user typed takes precedence.
    if (m_telCtrl->text().trimmed().isEmpty() && !phone.isEmpty()) {
        m_telCtrl->setText(applyPaymentPhoneMask(phone));
    }
    // The address is replaced as a whole or not at all. When the registry has one, its missing
    // parts are written as empty texts, so parts of two addresses never mix.
    if (dados.temEndereco()) {
        m_cepCtrl->setText(payeeFormDigits(dados.cep.value_or(QString())));
        m_logradouroCtrl->setText(dados.logradouro.value_or(QString()));
        m_numeroCtrl->setText(dados.numero.value_or(QString()));
        m_complementoCtrl->setText(dados.complemento.value_or(QString()));
        m_bairroCtrl->setText(dados.bairro.value_or(QString()));
        m_cidadeCtrl->setText(dados.municipio.value_or(QString()));
        m_ufCtrl->setText(dados.uf.value_or(QString()).toUpper());
    }
    m_etapa = CnpjCadastroEtapa::contato;
    m_nomeError.reset();
    m_contatoError.reset();
    render();
}

// Returns to the entry page and forgets what came from the company, including name, contact and
// address, so that nothing of it carries over to the next number. The CNPJ itself stays in its
// field for correction.
void PayeeUserFormDialog::reiniciarFluxoCnpj() {
    m_etapa = CnpjCadastroEtapa::entrada;
    m_dados.reset();
    // Without this, correcting the number and then typing the same one again would be taken for a
    // repeat and start no automatic lookup.
    m_ultimoCnpjConsultado.clear();
    m_nomeCtrl->clear();
    m_telCtrl->clear();
    m_nomeError.reset();
    m_documentoError.reset();
    m_contatoError.reset();
    limparEndereco();
    render();
}

void PayeeUserFormDialog::limparEndereco() {
    for (TextController *ctrl : {m_cepCtrl, m_logradouroCtrl, m_numeroCtrl, m_complementoCtrl, m_bairroCtrl,
                                 m_cidadeCtrl, m_ufCtrl}) {
        ctrl->clear();
    }
    m_enderecoError.reset();
}

// Reads the address in the form it is sent: each key is present even when its text is empty, and
// the state goes in upper case under "estado". Whether the result counts as an address is decided
// by enderecoPreenchido().
QJsonObject PayeeUserFormDialog::enderecoAtual() const {
    return QJsonObject{
        {QStringLiteral("cep"), m_cepCtrl->text().trimmed()},
        {QStringLiteral("logradouro"), m_logradouroCtrl->text().trimmed()},
        {QStringLiteral("numero"), m_numeroCtrl->text().trimmed()},
        {QStringLiteral("complemento"), m_complementoCtrl->text().trimmed()},
        {QStringLiteral("bairro"), m_bairroCtrl->text().trimmed()},
        {QStringLiteral("cidade"), m_cidadeCtrl->text().trimmed()},
        {QStringLiteral("estado"), m_ufCtrl->text().trimmed().toUpper()},
    };
}

bool PayeeUserFormDialog::enderecoPreenchido() const {
    // The address is wrapped under "endereco" because the shared rule looks at a registration
    // object and not at the bare address.
    return PixCadastroGaps::enderecoPresente(QJsonObject{{QStringLiteral("endereco"), enderecoAtual()}});
}

// While this is set, render() disables both buttons and shows the ring, and the click handlers
// ignore presses as well. Each path that sets it has to clear it again unless the form is gone.
void PayeeUserFormDialog::setSaving(bool saving) {
    m_saving = saving;
    render();
}

// Handles the main button in both steps: the data step validates, confirms the contact type,
// checks the document and opens the address step; the address step is passed on to
// finalizarComEndereco.
QCoro::Task<> PayeeUserFormDialog::onContinuarCadastro() {
    if (m_saving || m_closing) {
        co_return;
    }
    if (m_enderecoStep) {
        co_await finalizarComEndereco();
        co_return;
    }
    QPointer<PayeeUserFormDialog> self(this);
    const QString nome = PaymentBeneficiaryRules::normalizeNameForSave(m_nomeCtrl->text());
    const QString documento = m_cpfCtrl->text();
    const QString contatoTexto = m_telCtrl->text();
    // All checks run before any of them stops the flow, so the user sees every problem at once
    // instead of one per click. Each result is an error text, or none when the value is
    // acceptable.
    const std::optional<QString> documentoError = PaymentBeneficiaryRules::validateDocumentIfPresent(documento);
    const std::optional<QString> contatoError = PaymentBeneficiaryRules::validateContactIfPresent(contatoTexto);
    const std::optional<QString> peloMenosUm =
        PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(contatoTexto, documento);
    const std::optional<QString> nomeError = PaymentBeneficiaryRules::validateHolderNameForDocument(documento, nome);

    m_nomeError = nomeError;
    // When a person gave neither document nor contact, both fields are marked as required, since
    // filling either one would do. In other cases each field shows its own error.
    if (isCompany() || !peloMenosUm) {
        m_documentoError = documentoError;
        m_contatoError = contatoError;
    } else {
        m_documentoError = UserFormTexts::kCampoObrigatorio;
        m_contatoError = UserFormTexts::kCampoObrigatorio;
    }
    render();
    if (documentoError || contatoError || peloMenosUm || nomeError) {
        co_return;
    }

    // Captures the guarded pointer because it is called after the question about the contact has
    // been answered, when the form might already be gone.
    auto reportContato = [self](QString message) {
        if (self) {
            self->m_contatoError = message;
            self->render();
        }
    };
    auto asking = confirmarTipoContatoSeNecessario(this, reportContato, contatoTexto);
    const bool contatoOk = co_await std::move(asking);
    if (!contatoOk || !self) {
        co_return;
    }

    const bool documentoCompleto = PaymentBeneficiaryRules::isDocumentComplete(documento);
    // From here the buttons are blocked, so a second click cannot start another check while this
    // one waits. A refusal below clears the flag, and so does the step to the address.
    self->setSaving(true);
    QString nomeFinal = nome;
    QString contato = contatoTexto.trimmed();
    if (documentoCompleto) {
        std::optional<QJsonObject> preparado;
        std::exception_ptr failure;
        // No id is given to be ignored: this form only makes new registrations, so none of the
        // existing ones is its own.
        auto preparing = prepararDocumentoBeneficiarioAntesSalvar(this, documento, self->m_source, std::nullopt, nome,
                                                                  contato);
        try {
            preparado = co_await std::move(preparing);
        } catch (...) {
            // The exception is only stored here. Showing it needs the form, whose existence is
            // tested first.
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            QuarvFeedback::showErrorSnack(self, userFacingError(failure));
        }
        // Covers both the failure just reported and a refusal, for which the called function has
        // shown its own message. The user stays on the same page with the input intact.
        if (!preparado) {
            self->setSaving(false);
            co_return;
        }
        // The prepared name replaces the typed one, but only if the answer holds a string;
        // otherwise the typed name stands. The phone below works the same way, with an empty one
        // ignored.
        const QJsonValue nomeValue = preparado->value(QStringLiteral("nome_completo"));
        if (nomeValue.isString()) {
            nomeFinal = nomeValue.toString();
        }
        const QString telefone = preparado->value(QStringLiteral("telefone")).toString().trimmed();
        if (!telefone.isEmpty()) {
            contato = telefone;
        }
        // The fields take over the final values too, so a user who comes back from the address
        // step sees what is about to be saved and continues from there.
        self->m_nomeCtrl->setText(PaymentBeneficiaryRules::normalizeNameForSave(nomeFinal));
        if (!contato.isEmpty()) {
            self->m_telCtrl->setText(contato);
        }
    }

    // Blank values are left out rather than sent as empty strings: a person with a CPF and no
    // contact gives just "nome_completo" and "cpf_cnpj". The document goes in as typed, mask
    // included and only trimmed.
    QJsonObject payload{{QStringLiteral("nome_completo"), nomeFinal}};
    if (!contato.isEmpty()) {
        payload.insert(QStringLiteral("telefone"), contato);
    }
    const QString documentoTrim = documento.trimmed();
    if (!documentoTrim.isEmpty()) {
        payload.insert(QStringLiteral("cpf_cnpj"), documentoTrim);
    }
    // The data waits here until the address step is done; the window is still open and has
    // returned nothing. Clearing the saving flag last also renders the new step.
    self->m_pendingPayload = payload;
    self->m_enderecoStep = true;
    self->setSaving(false);
}

// Finishes the form in one of four ways. A filled address is added to the payload. A blank one is
// refused when the address is required, has to be confirmed when the policy asks for a warning,
// and is otherwise accepted, leaving the payload without an "endereco" key.
QCoro::Task<> PayeeUserFormDialog::finalizarComEndereco() {
    const bool preenchido = enderecoPreenchido();
    if (!preenchido && enderecoObrigatorio()) {
        m_enderecoError = UserFormTexts::kEnderecoObrigatorioErro;
        render();
        co_return;
    }
    QPointer<PayeeUserFormDialog> self(this);
    if (!preenchido && m_policy.endereco.avisar) {
        auto asking = confirmarAvisoEnderecoAusentePagamento(this);
        const bool criar = co_await std::move(asking);
        if (!criar || !self) {
            co_return;
        }
    }
    self->setSaving(true);
    QJsonObject result = self->m_pendingPayload.value_or(QJsonObject());
    if (preenchido) {
        result.insert(QStringLiteral("endereco"), self->enderecoAtual());
    }
    self->closeDialog(result);
    // The form still exists here because closeDialog only schedules the closing. Calling it a
    // second time has no effect, so no further result can be sent.
    self->setSaving(false);
}

// Closes the window once, with the object as its value or with none for a cancellation; later
// calls return at once because of m_closing.
void PayeeUserFormDialog::closeDialog(std::optional<QJsonObject> result) {
    if (m_closing) {
        return;
    }
    m_closing = true;
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    QPointer<PayeeUserFormDialog> self(this);
    // The closing waits for the next turn of the event loop, so the click handler or coroutine
    // that asked for it can finish with the form still alive. Qt drops the timer if the form is
    // destroyed before it fires.
    QTimer::singleShot(0, this, [self, result] {
        if (!self) {
            return;
        }
        if (result) {
            closeQuarvDialog(self, QVariant(*result));
        } else {
            closeQuarvDialog(self);
        }
    });
}

// Fetches the current address policy while the user is already typing. A failure stays silent, as
// the form can work with the policy it has.
QCoro::Task<> PayeeUserFormDialog::carregarPixCadastroPolicy() {
    QPointer<PayeeUserFormDialog> self(this);
    std::optional<QJsonObject> answer;
    auto reading = m_source.getPixCadastroPolicy();
    try {
        answer = co_await std::move(reading);
    } catch (...) {
        answer.reset();
    }
    if (!self) {
        co_return;
    }
    if (answer) {
        // The answer is also put in the cache, from which the next form takes its starting policy
        // in the constructor.
        const PixCadastroPolicy policy = PixCadastroPolicy::fromJson(*answer);
        PixCadastroPolicyCache::store(policy);
        self->m_policy = policy;
    } else {
        // A failed read keeps the last known policy in force (the defaults
        // when none was ever read) and never stores the defaults as read.
        self->m_policy = PixCadastroPolicyCache::cached();
    }
    // The new policy can change whether an address is required, so the info text and the required
    // marks are refreshed even if the user is already at the address step.
    self->render();
}

}  // namespace qv
