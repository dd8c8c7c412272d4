/*
 * Builds the form for adding or editing one PIX key of a payee and hands the accepted key back as
 * a JSON record through the dialog's result. The chosen type in `m_tipo` drives the rest: it
 * selects the input mask, locks the key field for document types and picks the checks run on
 * confirm. Opening the form, choosing a type and capturing a QR code change the type or the key
 * text and then call render(), which redraws the widgets from the members. Duplicates are refused
 * against two sets filled from the caller's unsaved keys and, once read, the payee's record. The
 * form's coroutines hold a QPointer to it across a wait, since the dialog can close meanwhile.
 */
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/payment_form_dialog_ending.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/payments/widgets/pix_qr_capture_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/payment_mask_formatter.h"
#include "utils/pix/pix_chave_capturada.h"
#include "utils/pix/pix_emv_payload.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace qv {
namespace {

using PixTexts = PixFormTexts;

// These spellings are compared with lowercased stored types and written to "tipo_chave_pix" in the
// result, so they must stay lowercase.
const QString kPixTipoCpf = QStringLiteral("cpf");
const QString kPixTipoCnpj = QStringLiteral("cnpj");
const QString kPixTipoEmail = QStringLiteral("email");
const QString kPixTipoTelefone = QStringLiteral("telefone");
const QString kPixTipoAleatoria = QStringLiteral("aleatoria");

// Keeps ASCII 0-9 only, where QChar::isDigit() would also accept the digits of other scripts.
// "(11) 98765-4321" gives "11987654321"; text without digits gives an empty string.
QString pixFormDigits(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            out.append(c);
        }
    }
    return out;
}

// Plain text format keeps Qt from reading markup into a message or into the payee's data that a
// label shows. The label belongs to `parent`.
QLabel *pixFormLabel(const QString &text, QWidget *parent, int px, const QColor &color, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// `chaves` holds keys in the form that normalizarChavePixParaComparacao() gives, so a lookup must
// normalize its key first. `tiposDocumento` holds just "cpf" and "cnpj", the types a payee may add
// once.
struct PixFormChavesDoCadastro {
    QSet<QString> chaves;
    QSet<QString> tiposDocumento;
};

// The keys of the payee's record ("pix": a list of {chave_pix, tipo_chave_pix}),
// leaving out the one being edited. A "pix" that is not a list is a broken
// record and fails.
PixFormChavesDoCadastro pixFormChavesDoCadastro(const QJsonObject &usuario, const std::optional<QString> &chaveEditada) {
    const QJsonValue pix = usuario.value(QLatin1String("pix"));
    // A missing or null "pix" counts as no keys: toArray() then gives an empty array and the loop
    // does not run.
    if (!pix.isUndefined() && !pix.isNull() && !pix.isArray()) {
        throw std::runtime_error("PixFormDialog: the payee's \"pix\" is not a list");
    }
    PixFormChavesDoCadastro out;
    for (const QJsonValue &item : pix.toArray()) {
        if (!item.isObject()) {
            continue;
        }
        const QJsonObject row = item.toObject();
        const QString tipo = SalesLocalDataSource::stringValue(row.value(QLatin1String("tipo_chave_pix"))).trimmed().toLower();
        const QString chave = SalesLocalDataSource::stringValue(row.value(QLatin1String("chave_pix"))).trimmed();
        if (chave.isEmpty()) {
            continue;
        }
        // A key can be non-empty and still compare as nothing, such as "---" under type "cpf"; it
        // is skipped. The edited key is skipped before its type is recorded, so saving it
        // unchanged is not refused as a duplicate of itself.
        const QString comparavel = PixFormDialog::normalizarChavePixParaComparacao(chave, tipo);
        if (comparavel.isEmpty() || (chaveEditada && comparavel == *chaveEditada)) {
            continue;
        }
        out.chaves.insert(comparavel);
        if (tipo == kPixTipoCpf || tipo == kPixTipoCnpj) {
            out.tiposDocumento.insert(tipo);
        }
    }
    return out;
}

}  // namespace

const QStringList &PixFormDialog::tiposChave() {
    static const QStringList types{kPixTipoCpf, kPixTipoCnpj, kPixTipoEmail, kPixTipoTelefone, kPixTipoAleatoria};
    return types;
}

// An unknown type is shown as it stands instead of as an empty entry.
QString PixFormDialog::rotuloTipo(const QString &tipo) {
    if (tipo == kPixTipoCpf) {
        return QStringLiteral("CPF");
    }
    if (tipo == kPixTipoCnpj) {
        return QStringLiteral("CNPJ");
    }
    if (tipo == kPixTipoEmail) {
        return QStringLiteral("E-mail");
    }
    if (tipo == kPixTipoTelefone) {
        return QStringLiteral("Telefone");
    }
    if (tipo == kPixTipoAleatoria) {
        return QStringLiteral("Chave aleatória");
    }
    return tipo;
}

// Gives the form in which two keys count as equal, so both sides of a comparison must pass through
// here, each with its type. Apart from e-mail and random keys, it keeps ASCII letters and digits
// alone. Letters stay because a CNPJ may contain them: "12.ABC.345/01DE-35" becomes
// "12abc34501de35".
QString PixFormDialog::normalizarChavePixParaComparacao(const QString &chave, const QString &tipo) {
    const QString type = tipo.trimmed().toLower();
    QString key = chave.trimmed();
    // A phone compares with its country code, as the service stores it,
    // whether it was saved or typed with or without it.
    if (type == kPixTipoTelefone) {
        key = pixKeyDirectoryForm(key, type);
    }
    if (type != kPixTipoEmail && type != kPixTipoAleatoria && type != QStringLiteral("aleatória")) {
        QString kept;
        for (const QChar c : key) {
            if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
                kept.append(c);
            }
        }
        key = kept;
    }
    return key.toLower();
}

// The order of the steps matters: the starting type, the widgets, the keys already taken, the key
// text, then the first render(). render() touches all the widgets and, through tiposDisponiveis(),
// reads the set of document types, so none of them may come after it.
PixFormDialog::PixFormDialog(Args args, QWidget *parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("pixFormDialog"));
    const AppColors &colors = AppColors::current();

    // The payee's own document is the preferred key; without a valid CPF or CNPJ the form starts
    // on the phone type.
    auto tipoInicial = [this] {
        if (cadastroIsCnpj()) {
            return kPixTipoCnpj;
        }
        return cadastroIsCpf() ? kPixTipoCpf : kPixTipoTelefone;
    };
    if (m_args.editando) {
        // Trimming and lowercasing let a saved " CPF " match. A type outside tiposChave() falls
        // back to the starting type a new key would get.
        const QString atual = m_args.tipoChaveAtual.value_or(QString()).trimmed().toLower();
        m_tipo = tiposChave().contains(atual) ? atual : tipoInicial();
    } else {
        m_tipo = tipoInicial();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    layout->addWidget(pixFormLabel(PixTexts::kTipoDeChave, this, 13, colors.onSurfaceVariant, true));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("pixFormTipo"));
    m_types->setAccessibleName(PixTexts::kTipoDeChave);
    layout->addWidget(m_types);
    // activated reports the user's choice and not the setCurrentIndex() in render(). The
    // `m_rendering` check also keeps a rebuild of the list from being taken for a choice, which
    // would refill or clear the key.
    connect(m_types, &QComboBox::activated, this, [this](int index) {
        if (!m_rendering && index >= 0) {
            selecionarTipo(m_types->itemData(index).toString());
        }
    });

    m_helper = pixFormLabel(QString(), this, 12, colors.onSurfaceVariant);
    m_helper->setObjectName(QStringLiteral("pixFormAjuda"));
    layout->addWidget(m_helper);

    m_capture = new QPushButton(QuarvIcon(QuarvGlyph::qrScanner).toQIcon(20, colors.primary), PixTexts::kCapturar, this);
    m_capture->setObjectName(QStringLiteral("pixFormCapturar"));
    m_capture->setCursor(Qt::PointingHandCursor);
    m_capture->setMinimumHeight(40);
    m_capture->setStyleSheet(QStringLiteral("#pixFormCapturar { border: 1px solid %1; border-radius: 12px; color: %2; "
                                            "padding: 8px 14px; background: transparent; }")
                                 .arg(colors.outline.name(), colors.primary.name()));
    connect(m_capture, &QPushButton::clicked, this, [this] { spawn(capturarChaveViaQrCode()); });
    layout->addWidget(m_capture);

    layout->addWidget(pixFormLabel(PixTexts::kChave, this, 13, colors.onSurfaceVariant, true));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("pixFormChave"));
    m_key->setAccessibleName(PixTexts::kChave);
    m_key->setClearButtonEnabled(false);
    layout->addWidget(m_key);
    // One formatter that follows the chosen type: the masks of CPF, CNPJ and
    // phone keys, free text for the others.
    TextInputFormatting::attach(m_key, [this](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        if (m_tipo == kPixTipoCpf) {
            return PaymentMaskFormatter::pixCpfKeyField().formatEditUpdate(oldValue, newValue);
        }
        if (m_tipo == kPixTipoCnpj) {
            return PaymentMaskFormatter::pixCnpjKeyField().formatEditUpdate(oldValue, newValue);
        }
        if (m_tipo == kPixTipoTelefone) {
            return PaymentMaskFormatter::phoneField().formatEditUpdate(oldValue, newValue);
        }
        return newValue;
    });
    // setText() does not emit textEdited, so selecionarTipo() and aplicarChaveCapturada(), which
    // replace the key from code, reset `m_error` themselves.
    connect(m_key, &QLineEdit::textEdited, this, [this] {
        if (m_error) {
            setError(std::nullopt);
        }
    });
    connect(m_key, &QLineEdit::returnPressed, this, [this] { confirmar(); });
    m_keyHelper = pixFormLabel(PixTexts::kPreenchida, this, 12, colors.onSurfaceVariant);
    m_keyHelper->setObjectName(QStringLiteral("pixFormChaveAjuda"));
    layout->addWidget(m_keyHelper);
    m_errorLabel = pixFormLabel(QString(), this, 12, colors.error);
    m_errorLabel->setObjectName(QStringLiteral("pixFormErro"));
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);

    // Held here until the form dialog puts them in its action row.
    m_cancel = new QuarvDialogSecondaryButton({.label = PixTexts::kCancelar, .onPressed = [this] { closeQuarvDialog(this); }},
                                              this);
    m_primary = new QuarvDialogPrimaryButton({.label = PixTexts::kAdicionar, .onPressed = [this] { confirmar(); }}, this);

    // The caller's unsaved keys hold from the start, before (or without) the
    // payee's record: the form opens as it would for a key already saved.
    definirChavesExistentes(QJsonObject{});
    // An unsaved CPF key, for example, already uses up that type, so a new key starts on the
    // phone. Without this step render() would find the type no longer offered and take the first
    // one left, e-mail.
    if (!m_args.editando && m_tiposDocumentoExistentes.contains(m_tipo)) {
        m_tipo = kPixTipoTelefone;
    }

    if (m_args.editando) {
        const QString atual = m_args.chaveAtual.value_or(QString()).trimmed();
        if (!atual.isEmpty()) {
            if (m_tipo == kPixTipoTelefone) {
                // With fewer than 10 digits there is no complete area code and number to mask, so
                // the saved text is shown unchanged.
                const QString digits = pixFormDigits(atual);
                m_key->setText(digits.size() >= 10 ? applyPaymentPhoneMask(digits) : atual);
            } else if (m_tipo == kPixTipoCpf || m_tipo == kPixTipoCnpj) {
                m_key->setText(formatCpfOrCnpjDisplay(atual));
            } else {
                m_key->setText(atual);
            }
        } else if (chaveFixaDoCadastro()) {
            // The field is read-only for a document type, so the user could not type the missing
            // key; the payee's document fills it.
            preencherChavePixDoCadastro();
        }
        // The widgets must all exist by now, because the load can call render() before its first
        // wait.
        spawn(abrirEditando());
    } else {
        // After the first frame, so that the form shows before the record is read.
        QTimer::singleShot(0, this, [this] { spawn(abrirAdicionando()); });
    }
    render();
    if (!chaveFixaDoCadastro()) {
        // The form is not yet inside its dialog while the constructor runs, so focus waits for the
        // event loop. With `m_key` as the context object, the timer is dropped if the field is
        // destroyed first. A document key is read-only and does not ask for focus.
        QTimer::singleShot(0, m_key, [key = m_key] { key->setFocus(Qt::OtherFocusReason); });
    }
}

bool PixFormDialog::cadastroIsCpf() const { return PaymentBeneficiaryRules::isCpfDocument(m_args.documentoCadastro); }

bool PixFormDialog::cadastroIsCnpj() const { return isValidCnpj(m_args.documentoCadastro); }

bool PixFormDialog::cadastroHasDocumento() const { return cadastroIsCpf() || cadastroIsCnpj(); }

QString PixFormDialog::cadastroDocumentoDigits() const { return normalizeCpfOrCnpj(m_args.documentoCadastro); }

// A key of a document type has to equal the payee's own document, as validar() checks, so the form
// fills it in and the user cannot edit it.
bool PixFormDialog::chaveFixaDoCadastro() const { return m_tipo == kPixTipoCpf || m_tipo == kPixTipoCnpj; }

// When adding, a document type that already has a key is left out; when editing it stays, so the
// edited key's type can still be shown. The last three types are added unconditionally, so the
// list is never empty and render() can rely on first().
QStringList PixFormDialog::tiposDisponiveis() const {
    QStringList out;
    if (cadastroIsCpf() && (m_args.editando || !m_tiposDocumentoExistentes.contains(kPixTipoCpf))) {
        out.append(kPixTipoCpf);
    }
    if (cadastroIsCnpj() && (m_args.editando || !m_tiposDocumentoExistentes.contains(kPixTipoCnpj))) {
        out.append(kPixTipoCnpj);
    }
    out << kPixTipoEmail << kPixTipoTelefone << kPixTipoAleatoria;
    return out;
}

// The phone is tested before the payee's document, so a payee with a valid CPF still gets the
// phone help. The last two texts serve e-mail and random keys.
QString PixFormDialog::helperText() const {
    if (chaveFixaDoCadastro()) {
        return PixTexts::kAjudaDocumento + formatCpfOrCnpjDisplay(m_args.documentoCadastro);
    }
    if (m_tipo == kPixTipoTelefone) {
        return PixTexts::kAjudaTelefone;
    }
    if (cadastroHasDocumento()) {
        return PixTexts::kAjudaDocumentoCadastro + formatCpfOrCnpjDisplay(m_args.documentoCadastro);
    }
    return PixTexts::kAjudaSemDocumento;
}

// After the load the type is settled first, because preencherChavePixDoCadastro() decides by
// `m_tipo` what to fill in. render() comes last and draws the settled state.
QCoro::Task<> PixFormDialog::abrirAdicionando() {
    QPointer<PixFormDialog> self(this);
    auto loading = carregarChavesExistentes();
    const bool loaded = co_await std::move(loading);
    if (!self) {
        co_return;
    }
    if (!loaded) {
        render();
        co_return;
    }
    aplicarTipoInicialAposCarregar();
    preencherChavePixDoCadastro();
    render();
}

// Returns false only when the form was destroyed during the read, and the caller must then leave
// its members alone. Without an id of at least 1 there is no record to read, and the sets made in
// the constructor from the unsaved keys stand. They also stand when the read finds no record.
QCoro::Task<bool> PixFormDialog::carregarChavesExistentes() {
    const std::optional<qint64> id = m_args.usuarioPagamentoId;
    if (!id || *id < 1) {
        co_return true;
    }
    m_loading = true;
    render();
    QPointer<PixFormDialog> self(this);
    auto reading = m_args.dataSource.getUsuarioPagamento(*id);
    const std::optional<QJsonObject> usuario = co_await std::move(reading);
    if (!self) {
        co_return false;
    }
    if (usuario) {
        // A broken "pix" must not leave the button on its loading label, so the loading state is
        // withdrawn and drawn before the error goes on to the caller.
        std::exception_ptr failure;
        try {
            definirChavesExistentes(*usuario);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            m_loading = false;
            render();
            std::rethrow_exception(failure);
        }
    }
    // Redrawn by the caller, after the steps that follow the load: a redraw
    // now would already replace a document type the payee has.
    m_loading = false;
    co_return true;
}

// Rebuilds both sets from the record and the unsaved keys, so repeated calls do not pile up old
// entries. With an empty object just the unsaved keys count. The members are assigned last: if the
// record is refused by an exception, the previous sets remain.
void PixFormDialog::definirChavesExistentes(const QJsonObject &usuario) {
    // Stays without a value when adding, so no key is left out. When editing a record with no key
    // text it becomes an empty string, which matches nothing, as empty keys are skipped anyway.
    std::optional<QString> editada;
    if (m_args.editando) {
        editada = normalizarChavePixParaComparacao(m_args.chaveAtual.value_or(QString()),
                                                   m_args.tipoChaveAtual.value_or(QString()));
    }
    PixFormChavesDoCadastro chaves = pixFormChavesDoCadastro(usuario, editada);
    QJsonArray naoSalvas;
    for (const QJsonObject &chave : std::as_const(m_args.chavesNaoSalvas)) {
        naoSalvas.append(chave);
    }
    // The unsaved keys are wrapped in the shape of a record so that they pass the same filtering
    // and normalization as the saved ones.
    const PixFormChavesDoCadastro pendentes =
        pixFormChavesDoCadastro(QJsonObject{{QStringLiteral("pix"), naoSalvas}}, editada);
    chaves.chaves.unite(pendentes.chaves);
    chaves.tiposDocumento.unite(pendentes.tiposDocumento);
    m_chavesExistentes = std::move(chaves.chaves);
    m_tiposDocumentoExistentes = std::move(chaves.tiposDocumento);
}

// Unlike the opening for a new key, this changes neither type nor key text itself after the load,
// so what is being edited is not replaced by the payee's data.
QCoro::Task<> PixFormDialog::abrirEditando() {
    QPointer<PixFormDialog> self(this);
    auto loading = carregarChavesExistentes();
    co_await std::move(loading);
    if (self) {
        render();
    }
}

// Acts on document types alone, as the set holds no others. The text is cleared because a document
// number could otherwise stay behind as the phone key when the payee has no usable phone.
void PixFormDialog::aplicarTipoInicialAposCarregar() {
    if (m_tiposDocumentoExistentes.contains(m_tipo)) {
        m_tipo = kPixTipoTelefone;
        m_key->clear();
    }
}

// Leaves the field untouched when the payee's data does not fit the type. A phone needs an area
// code plus 8 or 9 digits: "(11) 3333-4444" has 10 and is filled in, while "+55 11 98765-4321" has
// 13 and is not.
void PixFormDialog::preencherChavePixDoCadastro() {
    if ((m_tipo == kPixTipoCpf && cadastroIsCpf()) || (m_tipo == kPixTipoCnpj && cadastroIsCnpj())) {
        m_key->setText(formatCpfOrCnpjDisplay(m_args.documentoCadastro));
    } else if (m_tipo == kPixTipoTelefone) {
        const QString digits = pixFormDigits(m_args.telefoneCadastro.value_or(QString()));
        if (digits.size() == 10 || digits.size() == 11) {
            m_key->setText(applyPaymentPhoneMask(digits));
        }
    }
}

void PixFormDialog::selecionarTipo(const QString &tipo) {
    m_tipo = tipo;
    // A refusal concerned the previous type. Resetting the member is enough, since render() below
    // passes it to setError(), which hides the label.
    m_error.reset();
    if (tipo == kPixTipoCpf || tipo == kPixTipoCnpj) {
        preencherChavePixDoCadastro();
    } else {
        if (tipo == kPixTipoTelefone) {
            preencherChavePixDoCadastro();
        }
        if (tipo != kPixTipoTelefone || m_key->text().trimmed().isEmpty()) {
            m_key->clear();
        }
    }
    render();
}

// Returns the record when the key passes, or shows the first refusal and returns nothing. The
// checks stop at the first failure, so the user sees one message at a time.
std::optional<QJsonObject> PixFormDialog::validar() {
    // render() replaces a type that is no longer offered, so the checks below run on the type the
    // user sees selected.
    render();
    const QString chave = m_key->text().trimmed();
    // A CNPJ may contain letters, which pixFormDigits() would drop. For e-mail and random keys
    // `digits` is not used.
    const QString digits = m_tipo == kPixTipoCnpj ? normalizeCnpj(chave) : pixFormDigits(chave);
    auto refuse = [this](const QString &message) {
        setError(message);
        return std::optional<QJsonObject>();
    };
    if (chave.isEmpty()) {
        return refuse(PixTexts::kInformeChave);
    }
    if (m_tipo == kPixTipoCpf) {
        if (!cadastroIsCpf()) {
            return refuse(PixTexts::kCpfNaoAceito);
        }
        if (digits.size() != 11) {
            return refuse(PixTexts::kCpfDigitos);
        }
        if (digits != normalizeCpfOrCnpj(m_args.documentoCadastro)) {
            return refuse(PixTexts::kCpfDiferente);
        }
    } else if (m_tipo == kPixTipoCnpj) {
        if (!cadastroIsCnpj()) {
            return refuse(PixTexts::kCnpjNaoAceito);
        }
        if (!isValidCnpj(digits)) {
            return refuse(PixTexts::kCnpjInvalido);
        }
        if (digits != cadastroDocumentoDigits()) {
            return refuse(PixTexts::kCnpjDiferente);
        }
    } else if (m_tipo == kPixTipoTelefone) {
        // The count is of area code and number without the country code: "11987654321" has 11
        // digits and passes, "5511987654321" has 13 and is refused.
        if (digits.size() < 10 || digits.size() > 11) {
            return refuse(PixTexts::kTelefoneInvalido);
        }
    } else if (m_tipo == kPixTipoEmail) {
        if (!isChavePixEmail(chave)) {
            return refuse(PixTexts::kEmailInvalido);
        }
    } else if (m_tipo == kPixTipoAleatoria) {
        // A random key is the UUID the bank handed out; the type's own name or
        // any other text is no key.
        if (!isChavePixAleatoria(chave)) {
            return refuse(PixTexts::kAleatoriaInvalida);
        }
    }
    const bool porDigitos = m_tipo == kPixTipoCpf || m_tipo == kPixTipoCnpj || m_tipo == kPixTipoTelefone;
    // The lookup uses the function that filled the set, so punctuation cannot hide a duplicate: a
    // stored CPF "111.222.333-44" and the digits "11122233344" both compare as "11122233344".
    if (m_chavesExistentes.contains(normalizarChavePixParaComparacao(porDigitos ? digits : chave, m_tipo))) {
        return refuse(PixTexts::kDuplicada);
    }
    if (!m_args.editando && (m_tipo == kPixTipoCpf || m_tipo == kPixTipoCnpj) && m_tiposDocumentoExistentes.contains(m_tipo)) {
        return refuse(PixTexts::kJaPossuiPrefixo + m_tipo.toUpper() + PixTexts::kJaPossuiSufixo);
    }
    // The key is returned as the field shows it, mask characters included; the stripped form
    // served the checks only.
    return QJsonObject{{QStringLiteral("chave_pix"), chave}, {QStringLiteral("tipo_chave_pix"), m_tipo}};
}

// Reached from the primary button and from Return in the key field. A refusal leaves the dialog
// open with its message; a valid record becomes the dialog's result.
void PixFormDialog::confirmar() {
    if (const std::optional<QJsonObject> result = validar()) {
        closeQuarvDialog(this, QVariant(*result));
    }
}

// A capture ends in one of two ways: the key was already saved to the payee's record and the form
// closes at once, or it is put in the field and the user still has to confirm it. A cancelled
// capture changes nothing.
QCoro::Task<> PixFormDialog::capturarChaveViaQrCode() {
    QPointer<PixFormDialog> self(this);
    std::optional<qint64> id;
    if (m_args.usuarioPagamentoId && *m_args.usuarioPagamentoId >= 1) {
        id = m_args.usuarioPagamentoId;
    }
    auto capturing = showPixQrCaptureDialog(this, m_args.documentoCadastro, m_args.dataSource, id);
    const std::optional<PixQrCaptureResult> result = co_await std::move(capturing);
    if (!self || !result) {
        co_return;
    }
    if (result->salvaNoCadastro && result->usuarioAtualizado) {
        // This result does not pass through validar(). Its "saved" and "usuario" entries, absent
        // from a normal result, tell the receiver that the key is already stored and give it the
        // updated payee.
        const QJsonObject saved{{QStringLiteral("saved"), true},
                                {QStringLiteral("usuario"), *result->usuarioAtualizado},
                                {QStringLiteral("chave_pix"), result->chave},
                                {QStringLiteral("tipo_chave_pix"), result->tipoChave},
                                {QStringLiteral("definido_como_principal"), result->definidaComoPrincipal}};
        closeQuarvDialog(this, QVariant(saved));
        co_return;
    }
    aplicarChaveCapturada(result->chave, result->tipoChave);
}

// The type comes from the resolved key, which takes the payee's document into account, and not
// directly from `tipo`. The key is only filled in here; validar() still checks it on confirm.
void PixFormDialog::aplicarChaveCapturada(const QString &chave, const QString &tipo) {
    const PixChaveResolvida resolvida = resolverChavePixCapturada(m_args.documentoCadastro, tipo, chave);
    m_tipo = resolvida.tipoChave;
    m_error.reset();
    if (m_tipo == kPixTipoCpf) {
        m_key->setText(applyPaymentDocumentMask(pixFormDigits(resolvida.chave)));
    } else if (m_tipo == kPixTipoCnpj) {
        // An alphanumeric CNPJ keeps its letters.
        m_key->setText(applyPaymentDocumentMask(normalizeCnpj(resolvida.chave)));
    } else if (m_tipo == kPixTipoTelefone) {
        m_key->setText(applyPaymentPhoneMask(pixFormDigits(resolvida.chave)));
    } else {
        m_key->setText(resolvida.chave);
    }
    QuarvFeedback::showInfoSnack(this, PixTexts::kChaveRecebida, std::chrono::seconds(4));
    render();
}

// Keeps the member, the label and the field's "invalid" property in step, so a message should be
// changed through here. Without an error the label is hidden and takes no room in the layout.
void PixFormDialog::setError(std::optional<QString> error) {
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_key->setProperty("invalid", m_error.has_value());
}

// Redraws from the members and can be called repeatedly. It leaves the key text alone but may
// change `m_tipo`, so code that depends on the type should read it afterwards.
void PixFormDialog::render() {
    m_rendering = true;
    const QStringList offered = tiposDisponiveis();
    // The load can reveal that the payee already has a key of the selected document type, which
    // drops that type from the list. The first type offered then takes its place, so indexOf()
    // below finds a valid index.
    if (!offered.contains(m_tipo)) {
        m_tipo = offered.first();
    }
    m_types->clear();
    for (const QString &tipo : offered) {
        // The stored type travels as item data beside the visible label, and selecionarTipo()
        // receives that data, so labels can change without affecting the record.
        m_types->addItem(rotuloTipo(tipo), tipo);
    }
    m_types->setCurrentIndex(offered.indexOf(m_tipo));
    m_rendering = false;

    m_helper->setText(helperText());
    const bool fixa = chaveFixaDoCadastro();
    m_key->setReadOnly(fixa);
    m_keyHelper->setVisible(fixa);
    if (m_tipo == kPixTipoEmail) {
        m_key->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    } else if (m_tipo == kPixTipoTelefone) {
        m_key->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    } else {
        m_key->setInputMethodHints(Qt::ImhNone);
    }
    setError(m_error);

    QString label = PixTexts::kCarregando;
    if (!m_loading) {
        label = m_args.editando ? PixTexts::kSalvar : PixTexts::kAdicionar;
    }
    if (m_primary->config().label != label) {
        // The whole configuration is copied and put back with a new label, which keeps the press
        // handler given in the constructor.
        QuarvDialogPrimaryButton::Config config = m_primary->config();
        config.label = label;
        m_primary->setConfig(std::move(config));
    }
}

// Completes with the record from validar(), with the one for a key saved during capture, or with
// nothing when the dialog is closed without a result.
QCoro::Task<std::optional<QJsonObject>> showPixFormDialog(QWidget *context, PixFormDialog::Args args) {
    // The title must be chosen before `args` is moved into the form on the next line.
    const QString title = args.editando ? PixFormTexts::kTituloEditar : PixFormTexts::kTituloAdicionar;
    auto *content = new PixFormDialog(std::move(args));
    auto showing = showPaymentFormDialog(context, content, title, QuarvIcon(QuarvGlyph::qrCode),
                                         {content->cancelButton(), content->primaryButton()},
                                         QStringLiteral("pixFormDialogFrame"));
    co_return co_await std::move(showing);
}

}  // namespace qv
