#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"

#include "core/utils/user_facing_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

using PayeeFormTexts = OfflinePaymentFormTexts;

constexpr int kPayeeFormWidth = 480;

void payeeFormDigitsOnly(FormTextField *field) {
    const FilteringTextInputFormatter digits(QRegularExpression(QStringLiteral("[0-9]")));
    TextInputFormatting::attach(field->lineEdit(),
                                [digits](const TextEditingValue &before, const TextEditingValue &after) {
                                    return digits.formatEditUpdate(before, after);
                                });
}

// Empty after trimming reads as absent, so a blank field stores no text.
std::optional<QString> payeeFormValue(const FormTextField *field) {
    const QString text = field->text();
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QPushButton *payeeKindChoice(const QString &label, QuarvGlyph glyph, QWidget *parent) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(20, parent->palette().color(QPalette::ButtonText)), label,
                                   parent);
    button->setCheckable(true);
    button->setMinimumHeight(36);
    return button;
}

}  // namespace

OfflinePaymentFormDialog::OfflinePaymentFormDialog(OfflinePagamentoService *service,
                                                   std::optional<OfflinePagamentoRecord> record, QString title,
                                                   QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::payment,
                       .title = !title.isEmpty() ? title : (record ? PayeeFormTexts::kEditTitle : PayeeFormTexts::kNewTitle),
                       .content = new QScrollArea,
                       .actions = {new QuarvDialogSecondaryButton({.label = PayeeFormTexts::kCancel}),
                                   new QuarvDialogPrimaryButton({.label = PayeeFormTexts::kSave})},
                       .icon = QuarvIcon(QuarvGlyph::walletFilled),
                       .maxWidth = kPayeeFormWidth + 48},
                      parent),
      m_service(service),
      m_record(std::move(record)) {
    setObjectName(QStringLiteral("offlinePaymentFormDialog"));
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setMinimumWidth(kPayeeFormWidth);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto field = [](QWidget *parent, const QString &label, const QString &name,
                    FormTextField::Validator validator = {}, Qt::InputMethodHints hints = Qt::ImhNone) {
        auto *f = new FormTextField({.label = label, .validator = std::move(validator), .inputHints = hints}, parent);
        f->setObjectName(name);
        return f;
    };

    m_name = field(body, PayeeFormTexts::kName, QStringLiteral("offlinePaymentName"),
                   [](const QString &text) { return PaymentBeneficiaryRules::validateCpfHolderName(text); },
                   Qt::ImhUppercaseOnly);
    m_document = field(
        body, PayeeFormTexts::kDocument, QStringLiteral("offlinePaymentDocument"),
        [this](const QString &text) -> std::optional<QString> {
            if (auto invalid = PaymentBeneficiaryRules::validateDocumentIfPresent(text)) {
                return invalid;
            }
            if (text.trimmed().isEmpty() && m_phone->text().trimmed().isEmpty()) {
                return PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(QString(), QString());
            }
            return std::nullopt;
        },
        Qt::ImhDigitsOnly);
    m_phone = field(body, PayeeFormTexts::kPhone, QStringLiteral("offlinePaymentPhone"),
                    [](const QString &text) { return PaymentBeneficiaryRules::validateContactIfPresent(text); },
                    Qt::ImhDialableCharactersOnly);
    payeeFormDigitsOnly(m_document);
    payeeFormDigitsOnly(m_phone);
    layout->addWidget(m_name);
    layout->addWidget(m_document);
    layout->addWidget(m_phone);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(8);
    m_pixChoice = payeeKindChoice(PayeeFormTexts::kPix, QuarvGlyph::qrCode2, body);
    m_pixChoice->setObjectName(QStringLiteral("offlinePaymentKindPix"));
    m_contaChoice = payeeKindChoice(PayeeFormTexts::kConta, QuarvGlyph::business, body);
    m_contaChoice->setObjectName(QStringLiteral("offlinePaymentKindConta"));
    auto *group = new QButtonGroup(body);
    group->setExclusive(true);
    group->addButton(m_pixChoice);
    group->addButton(m_contaChoice);
    choices->addWidget(m_pixChoice, 1);
    choices->addWidget(m_contaChoice, 1);
    layout->addLayout(choices);
    connect(m_pixChoice, &QPushButton::clicked, this, [this] { setKind(OfflinePaymentKind::pix); });
    connect(m_contaChoice, &QPushButton::clicked, this, [this] { setKind(OfflinePaymentKind::conta); });

    m_pixBlock = new QWidget(body);
    auto *pixLayout = new QVBoxLayout(m_pixBlock);
    pixLayout->setContentsMargins(0, 0, 0, 0);
    pixLayout->setSpacing(10);
    m_keyType = new FormDropdownField(PayeeFormTexts::kKeyType, m_pixBlock);
    m_keyType->setObjectName(QStringLiteral("offlinePaymentKeyType"));
    m_key = field(m_pixBlock, PayeeFormTexts::kKey, QStringLiteral("offlinePaymentKey"),
                  [](const QString &text) -> std::optional<QString> {
                      if (text.trimmed().isEmpty()) {
                          return PayeeFormTexts::kKeyMissing;
                      }
                      return std::nullopt;
                  });
    pixLayout->addWidget(m_keyType);
    pixLayout->addWidget(m_key);
    layout->addWidget(m_pixBlock);

    m_contaBlock = new QWidget(body);
    auto *contaLayout = new QVBoxLayout(m_contaBlock);
    contaLayout->setContentsMargins(0, 0, 0, 0);
    contaLayout->setSpacing(10);
    m_bankName = field(m_contaBlock, PayeeFormTexts::kBankName, QStringLiteral("offlinePaymentBankName"));
    m_bankCode = field(m_contaBlock, PayeeFormTexts::kBankCode, QStringLiteral("offlinePaymentBankCode"), {},
                       Qt::ImhDigitsOnly);
    m_branch = field(m_contaBlock, PayeeFormTexts::kBranch, QStringLiteral("offlinePaymentBranch"));
    m_account = field(m_contaBlock, PayeeFormTexts::kAccount, QStringLiteral("offlinePaymentAccount"),
                      [this](const QString &text) -> std::optional<QString> {
                          if (text.trimmed().isEmpty() && m_branch->text().trimmed().isEmpty()) {
                              return PayeeFormTexts::kAccountMissing;
                          }
                          return std::nullopt;
                      });
    m_accountType = field(m_contaBlock, PayeeFormTexts::kAccountType, QStringLiteral("offlinePaymentAccountType"));
    for (FormTextField *f : {m_bankName, m_bankCode, m_branch, m_account, m_accountType}) {
        contaLayout->addWidget(f);
    }
    layout->addWidget(m_contaBlock);
    layout->addStretch(1);
    scroll->setWidget(body);

    // The values of the record (or empty), the record's kind (PIX for a new
    // one or one without payment data) and its key type ("Celular" by default).
    const OfflinePagamentoRecord initial = m_record.value_or(OfflinePagamentoRecord{});
    m_name->setText(initial.nomeCompleto);
    m_document->setText(initial.cpfCnpj.value_or(QString()));
    m_phone->setText(initial.telefone.value_or(QString()));
    m_key->setText(initial.chavePix.value_or(QString()));
    m_bankName->setText(initial.bancoNome.value_or(QString()));
    m_bankCode->setText(initial.bancoCodigo.value_or(QString()));
    m_branch->setText(initial.agencia.value_or(QString()));
    m_account->setText(initial.conta.value_or(QString()));
    m_accountType->setText(initial.tipoConta.value_or(QString()));
    const QString keyType = initial.tipoChavePix.value_or(QString()).trimmed();
    m_keyType->setOptions(PayeeFormTexts::kKeyTypes, keyType.isEmpty() ? PayeeFormTexts::kDefaultKeyType : keyType);
    setKind(initial.paymentKind == OfflinePaymentKind::conta ? OfflinePaymentKind::conta : OfflinePaymentKind::pix);

    const QList<QWidget *> buttons = actionBar()->buttons();
    m_cancel = qobject_cast<QuarvDialogSecondaryButton *>(buttons.value(0));
    m_save = qobject_cast<QuarvDialogPrimaryButton *>(buttons.value(1));
    setSaving(false);
    QTimer::singleShot(0, m_name, [f = m_name] { f->editor()->setFocus(Qt::OtherFocusReason); });
}

void OfflinePaymentFormDialog::setKind(OfflinePaymentKind kind) {
    m_kind = kind == OfflinePaymentKind::conta ? OfflinePaymentKind::conta : OfflinePaymentKind::pix;
    m_pixChoice->setChecked(m_kind == OfflinePaymentKind::pix);
    m_contaChoice->setChecked(m_kind == OfflinePaymentKind::conta);
    showKindFields();
}

void OfflinePaymentFormDialog::showKindFields() {
    // The hidden kind's fields keep what was typed while the form is open.
    m_pixBlock->setVisible(m_kind == OfflinePaymentKind::pix);
    m_contaBlock->setVisible(m_kind == OfflinePaymentKind::conta);
}

void OfflinePaymentFormDialog::setSaving(bool saving) {
    m_saving = saving;
    if (m_cancel) {
        QuarvDialogSecondaryButton::Config config{.label = PayeeFormTexts::kCancel};
        if (!saving) {
            config.onPressed = [this] { closeQuarvDialog(this); };
        }
        m_cancel->setConfig(config);
    }
    if (m_save) {
        // While the write runs the button shows an ellipsis in place of its label.
        QuarvDialogPrimaryButton::Config config{.label = saving ? QStringLiteral("…") : PayeeFormTexts::kSave,
                                                .icon = saving ? QuarvIcon() : QuarvIcon(QuarvGlyph::save)};
        if (!saving) {
            config.onPressed = [this] { save(); };
        }
        m_save->setConfig(config);
    }
}

bool OfflinePaymentFormDialog::validateAll() {
    // Every field is checked, so every message shows at once.
    QList<FormTextField *> fields{m_name, m_document, m_phone};
    if (m_kind == OfflinePaymentKind::pix) {
        fields.append(m_key);
    } else {
        fields.append(m_account);
    }
    bool valid = true;
    for (FormTextField *f : fields) {
        valid = f->validate() && valid;
    }
    return valid;
}

void OfflinePaymentFormDialog::save() {
    if (m_saving || !validateAll()) {
        return;
    }
    setSaving(true);
    OfflinePayeeFields fields;
    fields.nome = m_name->text();
    fields.documento = payeeFormValue(m_document);
    fields.telefone = payeeFormValue(m_phone);
    fields.kind = m_kind;
    if (m_kind == OfflinePaymentKind::pix) {
        fields.chavePix = payeeFormValue(m_key);
        fields.tipoChavePix = m_keyType->current();
    } else {
        fields.bancoNome = payeeFormValue(m_bankName);
        fields.bancoCodigo = payeeFormValue(m_bankCode);
        fields.agencia = payeeFormValue(m_branch);
        fields.conta = payeeFormValue(m_account);
        fields.tipoConta = payeeFormValue(m_accountType);
    }
    OfflinePagamentoRecord saved;
    try {
        saved = m_record ? m_service->updateLocal(*m_record, fields) : m_service->createLocal(fields);
    } catch (const std::exception &error) {
        setSaving(false);
        QuarvFeedback::showErrorSnack(this, userFacingError(error));
        return;
    }
    closeQuarvDialog(this, QVariant::fromValue(saved));
}

QCoro::Task<std::optional<OfflinePagamentoRecord>> showOfflinePaymentFormDialog(
    QWidget *context, OfflinePagamentoService *service, std::optional<OfflinePagamentoRecord> record, QString title) {
    auto *dialog = new OfflinePaymentFormDialog(service, std::move(record), std::move(title));
    auto showing = showQuarvDialogRoute(context, dialog);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<OfflinePagamentoRecord>(result);
}

}  // namespace qv
