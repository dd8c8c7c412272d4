/*
 * Lets the cashier pick the PIX key or bank account that receives a purchase's payment, and add or
 * correct one on the way. Each add or edit runs as a coroutine: it opens a form, writes to the
 * service, takes the returned payee as the new working copy and looks up the saved entry among its
 * options. An entry found that way is chosen at once and closes the dialog; otherwise the rows are
 * built again. The choice travels through a shared result that is filled before the dialog closes
 * and read after it. Since the widget can vanish during any wait, the coroutines test a QPointer
 * to it before they touch it again.
 */
#include "presentation/features/caixa/widgets/caixa_payment_option_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/usuarios_pagamento_list_result.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

const QColor kOptionAccent(u"#0EA5E9"_s);

// 14, 165, 233 is #0EA5E9 in decimal, the colour of kOptionAccent; a change of the accent has to
// be repeated here by hand.
QFrame *optionDivider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: rgba(14, 165, 233, 60); border: none;"_s);
    return line;
}

QPushButton *optionRowButton(const QString &text, QuarvGlyph glyph) {
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setIcon(QuarvIcon(glyph).toQIcon(20, kOptionAccent));
    button->setStyleSheet(u"QPushButton { text-align: left; padding: 8px 4px; }"_s);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Turns an empty text into "no value", so callers can treat a missing field and a blank one alike.
std::optional<QString> optionTextOrNone(const QJsonObject &map, const QString &key) {
    const QString text = jsonTextForm(map.value(key));
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A free coroutine with by-value parameters: the data source and the input live in its own frame
// until the call ends, so it does not depend on the lambda that started it or on the chooser.
QCoro::Task<std::optional<UsuarioPagamentoPixAdicionado>> optionAddKey(SalesLocalDataSource dataSource, qint64 payeeId,
                                                                 SalesLocalDataSource::ChavePixInput input) {
    auto adding = dataSource.addPixToUsuario(payeeId, std::move(input));
    std::optional<UsuarioPagamentoPixAdicionado> added = co_await std::move(adding);
    co_return added;
}

// The counterpart of optionAddKey for an existing key: it is addressed by the id of the key, not
// of the payee, and yields the payee as the service returns it.
QCoro::Task<std::optional<QJsonObject>> optionUpdateKey(SalesLocalDataSource dataSource, qint64 pixId,
                                                  SalesLocalDataSource::ChavePixInput input) {
    auto updating = dataSource.updatePixOnUsuario(pixId, std::move(input));
    std::optional<QJsonObject> payee = co_await std::move(updating);
    co_return payee;
}

}  // namespace

// The id is read through partyField, which gives text, and then turned into a number; 0 stands for
// a payee not saved on the service and later hides the rows that add. rebuild() comes last because
// it needs both m_id and m_rows.
CaixaPaymentOptionChooser::CaixaPaymentOptionChooser(QJsonObject payee, SalesLocalDataSource dataSource,
                                                     QWidget *parent)
    : QWidget(parent),
      m_payee(std::move(payee)),
      m_dataSource(std::move(dataSource)),
      m_result(std::make_shared<std::optional<QJsonObject>>()) {
    setObjectName(u"caixaPaymentOptionChooser"_s);
    m_id = CaixaPaymentPartiesRules::idOf(QJsonValue(CaixaPaymentPartiesRules::partyField(m_payee, {u"id"_s}))).value_or(0);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(4, 4, 4, 4);
    m_rows->setSpacing(0);
    rebuild();
}

// Refreshes the options together with the payee, because the callers search m_options for the
// entry just saved right after this call. The rows on screen are left alone; runAction decides
// whether they are rebuilt or the dialog closes.
void CaixaPaymentOptionChooser::takePayee(const QJsonObject &payee) {
    m_payee = payee;
    m_options = CaixaPaymentPartiesRules::collectPaymentOptionsFromUsuario(m_payee);
}

// Empties the layout and fills it again from m_payee, so it can be called any number of times.
void CaixaPaymentOptionChooser::rebuild() {
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater keeps the widget alive until control is back in the event loop, so a
            // button whose click led here is not destroyed inside its own handler. Until then the
            // old row would still be painted, hence the hide().
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting it does not delete its
        // widget.
        delete item;
    }
    m_options = CaixaPaymentPartiesRules::collectPaymentOptionsFromUsuario(m_payee);
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        // The click handlers below capture this copy, so each button keeps its own option even
        // after takePayee replaces m_options.
        const QJsonObject option = m_options.at(i);
        // Dividers stand only between rows: three options give two of them, and one more separates
        // the options from the rows that add, when there are options.
        if (i > 0) {
            m_rows->addWidget(optionDivider());
        }
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // A bank account can only be chosen; the edit button belongs to the PIX rows.
        if (CaixaPaymentPartiesRules::isBankOption(option)) {
            auto *button = optionRowButton(u"Conta: "_s + CaixaPaymentPartiesRules::partyField(option, {u"banco_nome"_s}) + u" "_s +
                                         CaixaPaymentPartiesRules::partyField(option, {u"conta"_s}),
                                     QuarvGlyph::business);
            connect(button, &QPushButton::clicked, this, [this, option] { choose(option); });
            line->addWidget(button, 1);
        } else {
            auto *button = optionRowButton(u"PIX: "_s + CaixaPaymentPartiesRules::partyField(option, {u"chave_pix"_s}) + u" ("_s +
                                         CaixaPaymentPartiesRules::partyField(option, {u"tipo_chave_pix"_s}) + u")"_s,
                                     QuarvGlyph::qrCode);
            connect(button, &QPushButton::clicked, this, [this, option] { choose(option); });
            line->addWidget(button, 1);
            auto *edit = new QToolButton;
            edit->setIcon(QuarvIcon(QuarvGlyph::edit).toQIcon(18, kOptionAccent));
            edit->setToolTip(CaixaPaymentOptionTexts::kEditarTooltip);
            edit->setAccessibleName(CaixaPaymentOptionTexts::kEditarTooltip);
            edit->setAutoRaise(true);
            connect(edit, &QToolButton::clicked, this, [this, option] {
                // A key without its id cannot be edited: nothing happens.
                if (CaixaPaymentPartiesRules::idOf(option.value(u"pix_id"_s)).value_or(0) >= 1) {
                    spawn(runAction(abrirEditPix(option)));
                }
            });
            line->addWidget(edit);
        }
        m_rows->addWidget(row);
    }
    // Adding needs a payee id to write to, so an unsaved payee gets just the options it came with.
    if (m_id >= 1) {
        if (!m_options.isEmpty()) {
            m_rows->addWidget(optionDivider());
        }
        auto *addPix = optionRowButton(CaixaPaymentOptionTexts::kAdicionarPix, QuarvGlyph::add);
        connect(addPix, &QPushButton::clicked, this, [this] { spawn(runAction(abrirAddPix())); });
        m_rows->addWidget(addPix);
        auto *addConta = optionRowButton(CaixaPaymentOptionTexts::kAdicionarConta, QuarvGlyph::business);
        connect(addConta, &QPushButton::clicked, this, [this] { spawn(runAction(abrirAddConta())); });
        m_rows->addWidget(addConta);
    }
}

// m_closed lets only the first choice through, for example on a double click or when an add
// finishes after a row was clicked. The result is written before the close, because
// pickPaymentOptionFromUsuario reads it as soon as the dialog ends.
void CaixaPaymentOptionChooser::choose(const QJsonObject &option) {
    if (m_closed) {
        return;
    }
    m_closed = true;
    *m_result = option;
    closeQuarvDialog(this, QVariant(true));
}

// QCoro tasks start when they are created, so the action passed in has already run up to its first
// wait when this body begins.
QCoro::Task<> CaixaPaymentOptionChooser::runAction(QCoro::Task<std::optional<QJsonObject>> action) {
    const QPointer<CaixaPaymentOptionChooser> self(this);
    std::optional<QJsonObject> option = co_await std::move(action);
    // While the form was open the chooser may have been destroyed, may have been given a choice,
    // or may have been closed and hidden. In each case the outcome is dropped here, though what
    // was saved stays on the payee.
    if (!self || self->m_closed || !self->isVisible()) {
        co_return;
    }
    if (option) {
        self->choose(*option);
    } else {
        self->rebuild();
    }
}

// Yields the option of the new key when it was saved and found, which makes runAction choose it
// without another click. Every other ending yields none: cancelled, failed, or already saved by
// the form.
QCoro::Task<std::optional<QJsonObject>> CaixaPaymentOptionChooser::abrirAddPix() {
    const QPointer<CaixaPaymentOptionChooser> self(this);
    PixKeyFormRequest request;
    request.cpfCnpj = CaixaPaymentPartiesRules::partyField(m_payee, {u"cpf_cnpj"_s});
    request.phone = CaixaPaymentPartiesRules::partyField(m_payee, {u"telefone"_s});
    request.payeeId = m_id >= 1 ? m_id : 0;
    // The shared pointer sits in the coroutine frame and so keeps the forms alive while the opened
    // one is awaited.
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto opening = forms->openPixKeyForm(this, std::move(request));
    const std::optional<QJsonObject> form = co_await std::move(opening);
    if (!form || !self) {
        co_return std::nullopt;
    }
    if (jsonIsTrue(form->value(u"saved"_s))) {
        // Captured from the payee's phone and saved already: listed, not sent again.
        const QJsonValue usuario = form->value(u"usuario"_s);
        if (usuario.isObject()) {
            takePayee(usuario.toObject());
        }
        // Yielding none makes runAction rebuild the rows from the payee just taken, and the
        // cashier then picks the key from the list.
        co_return std::nullopt;
    }
    const QString key = jsonTextForm(form->value(u"chave_pix"_s));
    const QString type = jsonTextForm(form->value(u"tipo_chave_pix"_s));
    // Copies for the save function below, so that it needs neither this widget nor its members
    // when it is called.
    const qint64 payeeId = m_id;
    SalesLocalDataSource dataSource = m_dataSource;
    using Added = std::optional<UsuarioPagamentoPixAdicionado>;
    // The transfer flag and the origin payee are arguments rather than captures: whoever calls the
    // function sets them for that call, while the key, the type and the payee stay the same.
    SalvarChavePix<Added> save = [dataSource, payeeId, key, type](bool transferir, std::optional<qint64> origem) {
        SalesLocalDataSource::ChavePixInput input{
            .chavePix = key, .tipoChavePix = type, .transferir = transferir, .usuarioOrigemId = origem};
        return optionAddKey(dataSource, payeeId, std::move(input));
    };
    try {
        auto saving = executarSalvarChavePixComTransferencia<Added>(this, std::move(save));
        const ResultadoSalvarChavePix<Added> result = co_await std::move(saving);
        // There are two levels of optional: dados may be missing, and the value inside it is
        // itself an optional. The tests run from the outside in, so that nothing empty is
        // dereferenced.
        if (!self || result.cancelado || !result.dados || !*result.dados || (*result.dados)->usuario.isEmpty()) {
            co_return std::nullopt;
        }
        takePayee((*result.dados)->usuario);
        // m_options has to come from the payee just taken; the list from before the save would not
        // hold the new key.
        co_return CaixaPaymentPartiesRules::optionForSavedKey(m_options, key);
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the warning is started with spawn
        // and this coroutine goes on to yield none without waiting for the answer.
        const std::exception_ptr error = std::current_exception();
        if (self) {
            QuarvDialogOptions options;
            options.message = userFacingError(error, CaixaPaymentOptionTexts::kChaveJaCadastradaFallback);
            options.actions = QList<QuarvDialogAction>{{.label = u"OK"_s, .value = true, .primary = true}};
            spawn(showQuarvDialog(self, CaixaPaymentOptionTexts::kChaveJaCadastrada, QuarvDialogType::warning, std::move(options)));
        }
    }
    co_return std::nullopt;
}

// Takes the option by value, as the coroutine outlives the click that started it. It follows the
// path of abrirAddPix, but writes to the id of the key and has no branch for a key already saved
// by the form.
QCoro::Task<std::optional<QJsonObject>> CaixaPaymentOptionChooser::abrirEditPix(QJsonObject option) {
    const QPointer<CaixaPaymentOptionChooser> self(this);
    const qint64 pixId = CaixaPaymentPartiesRules::idOf(option.value(u"pix_id"_s)).value_or(0);
    if (pixId < 1) {
        co_return std::nullopt;
    }
    PixKeyFormRequest request;
    request.editing = true;
    request.cpfCnpj = CaixaPaymentPartiesRules::partyField(m_payee, {u"cpf_cnpj"_s});
    request.phone = CaixaPaymentPartiesRules::partyField(m_payee, {u"telefone"_s});
    request.payeeId = m_id >= 1 ? m_id : 0;
    request.currentKey = jsonTextForm(option.value(u"chave_pix"_s));
    // The form is given the type in lower case, so "CPF" arrives as "cpf".
    request.currentType = jsonTextForm(option.value(u"tipo_chave_pix"_s)).toLower();
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto opening = forms->openPixKeyForm(this, std::move(request));
    const std::optional<QJsonObject> form = co_await std::move(opening);
    if (!form || !self) {
        co_return std::nullopt;
    }
    const QString key = jsonTextForm(form->value(u"chave_pix"_s));
    const QString type = jsonTextForm(form->value(u"tipo_chave_pix"_s));
    SalesLocalDataSource dataSource = m_dataSource;
    using Updated = std::optional<QJsonObject>;
    SalvarChavePix<Updated> save = [dataSource, pixId, key, type](bool transferir, std::optional<qint64> origem) {
        SalesLocalDataSource::ChavePixInput input{
            .chavePix = key, .tipoChavePix = type, .transferir = transferir, .usuarioOrigemId = origem};
        return optionUpdateKey(dataSource, pixId, std::move(input));
    };
    try {
        auto saving = executarSalvarChavePixComTransferencia<Updated>(this, std::move(save));
        const ResultadoSalvarChavePix<Updated> result = co_await std::move(saving);
        if (!self || result.cancelado || !result.dados || !*result.dados) {
            co_return std::nullopt;
        }
        takePayee(**result.dados);
        // As after an add, the corrected key counts as the choice when it is found among the
        // refreshed options.
        co_return CaixaPaymentPartiesRules::optionForSavedKey(m_options, key);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self) {
            QuarvFeedback::showErrorSnack(self, userFacingError(error));
        }
    }
    co_return std::nullopt;
}

// Does not test m_id itself: it relies on rebuild() offering this row only for an id of 1 or more.
QCoro::Task<std::optional<QJsonObject>> CaixaPaymentOptionChooser::abrirAddConta() {
    const QPointer<CaixaPaymentOptionChooser> self(this);
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto opening = forms->openContaForm(this);
    const std::optional<QJsonObject> form = co_await std::move(opening);
    if (!form || !self) {
        co_return std::nullopt;
    }
    SalesLocalDataSource::ContaBancariaInput input;
    input.agencia = jsonTextForm(form->value(u"agencia"_s));
    input.conta = jsonTextForm(form->value(u"conta"_s));
    // A field left blank ends up as a null QString, the same as one the form did not return.
    input.bancoNome = optionTextOrNone(*form, u"banco_nome"_s).value_or(QString());
    input.bancoCodigo = optionTextOrNone(*form, u"banco_codigo"_s).value_or(QString());
    input.tipoConta = optionTextOrNone(*form, u"tipo_conta"_s).value_or(QString());
    // Kept aside because input is moved into the call below, while both values are still needed to
    // find the new account in the returned payee.
    const QString typedConta = input.conta;
    const QString typedAgencia = input.agencia;
    try {
        auto adding = m_dataSource.addContaToUsuario(m_id, std::move(input));
        const std::optional<QJsonObject> payee = co_await std::move(adding);
        if (!self || !payee) {
            co_return std::nullopt;
        }
        takePayee(*payee);
        co_return CaixaPaymentPartiesRules::optionForSavedAccount(m_options, typedConta, typedAgencia);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self) {
            QuarvFeedback::showErrorSnack(self, userFacingError(error));
        }
    }
    co_return std::nullopt;
}

// With an id of 0 and one option, that option is returned with no dialog; with an id of 0 and two,
// the dialog opens without the rows that add. A saved payee gets the dialog even with a single
// option or none, since something can be added there.
QCoro::Task<std::optional<QJsonObject>> pickPaymentOptionFromUsuario(QWidget *context, QJsonObject payee,
                                                                     SalesLocalDataSource dataSource,
                                                                     QString titlePrefix) {
    const QList<QJsonObject> options = CaixaPaymentPartiesRules::collectPaymentOptionsFromUsuario(payee);
    // Options, name and id are all read before payee is moved into the chooser below.
    const QString name = CaixaPaymentPartiesRules::partyField(payee, {u"nome_completo"_s});
    const qint64 id = CaixaPaymentPartiesRules::idOf(QJsonValue(CaixaPaymentPartiesRules::partyField(payee, {u"id"_s}))).value_or(0);
    if (id < 1 && options.size() <= 1) {
        if (options.isEmpty()) {
            co_return std::nullopt;
        }
        co_return options.first();
    }
    auto *chooser = new CaixaPaymentOptionChooser(std::move(payee), std::move(dataSource));
    // Taken before the dialog is shown: the chooser may be gone once the dialog ends, and this
    // pointer keeps the result readable.
    const std::shared_ptr<std::optional<QJsonObject>> result = chooser->result();
    QuarvDialogOptions dialog;
    dialog.barrierDismissible = true;
    dialog.icon = QuarvIcon(QuarvGlyph::wallet);
    dialog.actions = QList<QuarvDialogAction>{{.label = CaixaPaymentOptionTexts::kCancelar, .value = QVariant(), .primary = false}};
    dialog.details = new QuarvDialogDetailCard(kOptionAccent, chooser);
    // A payee without a name gives a title ending in "de cadastro".
    const QString title = titlePrefix + u" de "_s + (name.isEmpty() ? CaixaPaymentOptionTexts::kCadastro : name);
    auto showing = showQuarvDialog(context, title, QuarvDialogType::payment, std::move(dialog));
    // The dialog's own answer is ignored. After the cancel button or a click outside, nothing was
    // written to the result, so the function yields none.
    co_await std::move(showing);
    std::optional<QJsonObject> chosen = *result;
    co_return chosen;
}

}  // namespace qv
