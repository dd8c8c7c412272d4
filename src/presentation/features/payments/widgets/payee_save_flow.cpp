/*
 * Saves a payee and turns each way the service can refuse it into a dialog, a snack or another
 * attempt. attemptSave converts exceptions into an Attempt value, and
 * salvarUsuarioPagamentoComDesafio branches on it: an edit gets one attempt, while a creation
 * repeats until it is saved, refused for good or given up. A suspected duplicate leads through the
 * list of similar records to a typed code, which travels with the next attempt. The challenge
 * state lives in that coroutine's locals. The context may be destroyed during any await, so the
 * flows that go on using it afterwards hold it in a QPointer and test it first.
 */
#include "presentation/features/payments/widgets/payee_save_flow.h"

#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/cnpj_dados_beneficiario.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/payment_mask_formatter.h"

#include <QApplication>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace qv {
namespace {

using SaveTexts = PayeeSaveTexts;
using Sales = SalesLocalDataSource;

// The parts of a similar registration's line, with their defaults.
QString similarName(const QJsonObject &match) {
    const QString name = PaymentBeneficiaryRules::formatNameDisplay(UsuarioPagamentoRecord::text(match, UsuarioPagamentoRecord::kNomeCompleto));
    return name.isEmpty() ? QStringLiteral("(Sem nome)") : name;
}

// An entry with neither value reads "CPF/CNPJ: Não informado | Contato: Não informado", so the
// line keeps its shape whatever the record lacks.
QString similarDetails(const QJsonObject &match) {
    const QString doc = UsuarioPagamentoRecord::text(match, UsuarioPagamentoRecord::kCpfCnpj).trimmed();
    const QString phone = UsuarioPagamentoRecord::text(match, UsuarioPagamentoRecord::kTelefone).trimmed();
    return QStringLiteral("CPF/CNPJ: ") + (doc.isEmpty() ? QStringLiteral("Não informado") : formatCpfOrCnpjDisplay(doc)) +
           QStringLiteral(" | ") + QStringLiteral("Contato: ") +
           (phone.isEmpty() ? QStringLiteral("Não informado") : applyPaymentPhoneMask(phone));
}

QLabel *payeeSaveLabel(const QString &text, QWidget *parent, int pixelSize = 14, bool bold = false,
                   std::optional<QColor> color = std::nullopt) {
    auto *label = new QLabel(text, parent);
    // Stored names and service messages end up in these labels. QLabel's default format detects
    // rich text, so a name containing tags would be rendered as markup without this line.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    if (bold) {
        f.setWeight(QFont::DemiBold);
    }
    label->setFont(f);
    // Without a color the label keeps the palette it inherits.
    if (color) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *color);
        label->setPalette(pal);
    }
    return label;
}

// The body of the challenge: the code to copy, the similar registrations and
// the field the user types it into.
class DesafioCodigoBody : public QWidget {
public:
    // `aviso` is a notice shown from the start, used when an earlier code was refused. The body
    // has two ways to answer, Enter and confirm(), and both close the dialog with a QString; the
    // awaiting function recognizes a code by that type.
    DesafioCodigoBody(const UsuarioPagamentoSuspectDuplicateException &failure, const std::optional<QString> &aviso,
                      QWidget *parent = nullptr)
        : QWidget(parent) {
        const AppColors &colors = AppColors::current();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);

        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("payeeChallengeCodeBox"));
        QColor tint = colors.primary;
        tint.setAlphaF(0.08);
        // HexArgb keeps the alpha in the color's text: 0.08 of 255 is about 20, so the string
        // starts with "#14". The default form of name() would drop it and paint the box in the
        // full primary color. The selector names the box so that the rule does not reach the label
        // inside.
        box->setStyleSheet(QStringLiteral("#payeeChallengeCodeBox { background: %1; border-radius: 12px; }")
                               .arg(tint.name(QColor::HexArgb)));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 16, 12, 16);
        auto *code = payeeSaveLabel(failure.challengeCode(), box, 24, true, colors.onSurface);
        code->setObjectName(QStringLiteral("payeeChallengeCode"));
        QFont codeFont = code->font();
        codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        code->setFont(codeFont);
        code->setAlignment(Qt::AlignCenter);
        boxLayout->addWidget(code);
        layout->addWidget(box);

        // With no matches the heading is left out too, and the code box is followed directly by
        // the field.
        if (!failure.matches().isEmpty()) {
            layout->addWidget(payeeSaveLabel(QStringLiteral("Referência dos cadastros semelhantes:"), this, 14, true));
            for (const QJsonObject &match : failure.matches()) {
                layout->addWidget(payeeSaveLabel(similarName(match) + QStringLiteral(" | ") + similarDetails(match), this,
                                             13, false, colors.onSurfaceVariant));
            }
        }

        layout->addWidget(payeeSaveLabel(SaveTexts::kDesafioField, this, 12, false, colors.onSurfaceVariant));
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("payeeChallengeField"));
        m_field->setAccessibleName(SaveTexts::kDesafioField);
        m_field->setPlaceholderText(SaveTexts::kDesafioField);
        m_field->setInputMethodHints(Qt::ImhDigitsOnly);
        m_field->setMaxLength(6);
        // Typed by a person, however fast: never a scanned receipt.
        CupomWedgeDetector::registerTypedCodeField(m_field);
        // QLineEdit emits returnPressed only while its validator finds the text acceptable. The
        // lower bound of 0 makes a partial code such as "12", and even an empty field, acceptable;
        // a pattern of exactly six digits would make Enter do nothing until the code is complete.
        // The digits-only hint above merely suggests a keyboard, so this validator is what keeps
        // letters out.
        m_field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_field));
        m_field->setMinimumHeight(40);
        layout->addWidget(m_field);

        m_error = payeeSaveLabel(QString(), this, 12, false, colors.error);
        m_error->setObjectName(QStringLiteral("payeeChallengeError"));
        // Hidden while there is nothing to say, so the empty label takes no room in the layout;
        // confirm() shows it later if needed.
        m_error->setVisible(aviso.has_value());
        if (aviso) {
            m_error->setText(*aviso);
        }
        layout->addWidget(m_error);

        // Enter answers with whatever was typed: the service decides.
        QObject::connect(m_field, &QLineEdit::returnPressed, this,
                         [this] { closeQuarvDialog(this, QVariant(m_field->text().trimmed())); });
    }

    // "Confirmar e salvar": only with a code.
    void confirm() {
        const QString code = m_field->text().trimmed();
        // Stricter than Enter: an empty field leaves the dialog open with a message instead of
        // closing it. A short code still passes.
        if (code.isEmpty()) {
            m_error->setText(SaveTexts::kDesafioVazio);
            m_error->show();
            return;
        }
        closeQuarvDialog(this, QVariant(code));
    }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        // Focus is set on showing rather than in the constructor, when the body is not yet inside
        // a visible window.
        m_field->setFocus(Qt::OtherFocusReason);
    }

private:
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

// How one attempt of a save ended.
struct Attempt {
    // At most one of these outcomes is set, since either the call returns or exactly one handler
    // runs. All of them unset means the call succeeded but answered no record.
    std::optional<QJsonObject> saved;
    std::optional<UsuarioPagamentoDocumentoDuplicadoException> duplicado;
    std::optional<UsuarioPagamentoSuspectDuplicateException> suspeita;
    bool desafioInvalido = false;
    std::exception_ptr other;
};

// Everything the call throws ends up in the result, so callers can await dialogs while handling
// it, which a catch block would not permit. The parameters are taken by value because the
// coroutine must own them across its suspension.
QCoro::Task<Attempt> attemptSave(Sales dataSource, PayeeSaveRequest request, Sales::UsuarioPagamentoDesafio desafio) {
    Attempt attempt;
    Sales::UsuarioPagamentoDados dados;
    dados.cpfCnpj = request.document;
    dados.nomeCompleto = request.name;
    dados.telefone = request.contact;
    try {
        // The challenge goes along only with a creation; an update has no place for it, so
        // whatever the caller passes is ignored there.
        if (request.editing) {
            const qint64 id = request.usuarioId.value_or(0);
            attempt.saved = co_await dataSource.updateUsuarioPagamento(id, std::move(dados));
        } else {
            attempt.saved = co_await dataSource.createUsuarioPagamento(std::move(dados), std::move(desafio));
        }
    } catch (const UsuarioPagamentoDocumentoDuplicadoException &e) {
        attempt.duplicado = e;
    } catch (const UsuarioPagamentoSuspectDuplicateException &e) {
        attempt.suspeita = e;
    } catch (const UsuarioPagamentoDesafioInvalidoException &) {
        attempt.desafioInvalido = true;
    } catch (...) {
        // Has to stay the last handler. It keeps the original exception, so the message can later
        // be derived from its real type.
        attempt.other = std::current_exception();
    }
    co_return attempt;
}

}  // namespace

QString mensagemErroCadastroPagamento(const std::exception_ptr &failure) {
    return userFacingError(failure, SaveTexts::kSaveFallback);
}

QCoro::Task<> exibirDialogoConflitoCadastroPagamento(QWidget *context, QString message) {
    QuarvDialogOptions options;
    options.message = std::move(message);
    options.detailsMaxHeight = 280;
    options.actions = QList<QuarvDialogAction>{{.label = QStringLiteral("Entendi"), .value = QVariant(true)}};
    auto showing = showQuarvDialog(context, SaveTexts::kConflitoTitle, QuarvDialogType::warning, std::move(options));
    // The result is dropped because the dialog has one button and only informs; awaiting it makes
    // the caller wait until it has closed.
    co_await std::move(showing);
}

QCoro::Task<> exibirDialogoDocumentoDuplicadoPagamento(QWidget *context,
                                                       UsuarioPagamentoDocumentoDuplicadoException failure) {
    QuarvDialogOptions options;
    options.message = failure.displayMessage();
    options.priority = QuarvDialogPriority::important;
    options.barrierDismissible = false;
    options.actions =
        QList<QuarvDialogAction>{{.label = SaveTexts::kRevisarDados, .value = QVariant(true), .primary = true}};
    // A missing id becomes 0 and is treated like any other value below 1: the dialog then shows
    // the message alone, without the detail block.
    const qint64 matchId = failure.matchId().value_or(0);
    if (matchId >= 1) {
        const AppColors &colors = AppColors::current();
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("payeeDuplicateDetails"));
        auto *layout = new QVBoxLayout(block);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(4);
        layout->addWidget(payeeSaveLabel(QStringLiteral("Cadastro em ") + failure.moduloLabel(), block, 14, true));
        layout->addWidget(payeeSaveLabel(QStringLiteral("Id: ") + QString::number(matchId), block));
        const QString name = failure.matchNome().value_or(QString()).trimmed();
        if (!name.isEmpty()) {
            layout->addWidget(payeeSaveLabel(QStringLiteral("Nome: ") + name, block));
        }
        layout->addWidget(payeeSaveLabel(QStringLiteral("Isso não é o cadastro de Clientes — use a lista Conta/PIX e "
                                                    "busque pelo CPF ou pelo nome acima."),
                                     block, 12, false, colors.onSurfaceVariant));
        // A theme may leave the tertiary color unset, and an invalid QColor would give the card no
        // usable tint.
        const QColor tint = colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
        options.details = new QuarvDialogDetailCard(tint, block);
        options.detailsMaxHeight = 220;
    }
    auto showing = showQuarvDialog(context, SaveTexts::kDuplicadoTitle, QuarvDialogType::warning, std::move(options));
    co_await std::move(showing);
}

// Answers true only when the user chooses to go on with the registration. It saves nothing itself;
// the caller still has to obtain the code.
QCoro::Task<bool> exibirCadastroSimilarEncontrado(QWidget *context, UsuarioPagamentoSuspectDuplicateException failure) {
    // The entries keep their own height at the top of the dialog's body and
    // scroll when there are many; the body's spare height stays below them.
    auto *content = new QScrollArea;
    content->setObjectName(QStringLiteral("payeeSimilarScroll"));
    content->setWidgetResizable(true);
    content->setFrameShape(QFrame::NoFrame);
    auto *entries = new QWidget;
    entries->setObjectName(QStringLiteral("payeeSimilarList"));
    auto *list = new QVBoxLayout(entries);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const AppColors &colors = AppColors::current();
    for (qsizetype i = 0; i < failure.matches().size(); ++i) {
        const QJsonObject &match = failure.matches().at(i);
        // The divider goes before each entry except the first, so three matches get two lines and
        // none trails at the end.
        if (i > 0) {
            auto *divider = new QFrame(entries);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            list->addWidget(divider);
        }
        auto *row = new QWidget(entries);
        row->setObjectName(QStringLiteral("payeeSimilarEntry"));
        // With Maximum the size hint is the row's upper limit, so a few entries are not stretched
        // over a tall dialog. The stretch added after the loop takes the spare height instead.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(8, 6, 8, 6);
        rowLayout->setSpacing(2);
        rowLayout->addWidget(payeeSaveLabel(similarName(match), row, 14, true));
        rowLayout->addWidget(payeeSaveLabel(similarDetails(match), row, 12, false, colors.onSurfaceVariant));
        list->addWidget(row);
    }
    list->addStretch(1);
    content->setWidget(entries);
    content->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches autoFillBackground on for the widget it
    // receives. Set earlier, this would be undone and the list would paint its own background over
    // the dialog's.
    entries->setAutoFillBackground(false);
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::warning,
                                        .title = SaveTexts::kSimilarTitle,
                                        .subtitle = SaveTexts::kSimilarSubtitle,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::search),
                                        .maxWidth = 520,
                                        .maxHeightFactor = 0.88,
                                        .showClose = true},
                                       {.objectName = QStringLiteral("payeeSimilarDialog"),
                                        .buttons = {quarvEndingSecondary(SaveTexts::kCancelarCadastro, QVariant(false)),
                                                    {.kind = QuarvEndingButton::Kind::primary,
                                                     .label = SaveTexts::kProsseguir,
                                                     .value = QVariant(true)}},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    // A close that carries no bool counts as cancelling, so the flow continues only on an explicit
    // yes.
    co_return quarvValueAs<bool>(result).value_or(false);
}

// Returns the typed code, or none when the user cancels. An empty string is a possible answer,
// because Enter accepts an empty field; callers must tell it apart from none.
QCoro::Task<std::optional<QString>> exibirDesafioCodigoCadastroPagamento(
    QWidget *context, UsuarioPagamentoSuspectDuplicateException failure, std::optional<QString> aviso) {
    auto *body = new DesafioCodigoBody(failure, aviso);
    // The action callback is stored in the dialog's configuration, so it holds the body weakly and
    // does nothing if the body has already been destroyed.
    QPointer<DesafioCodigoBody> bodyRef(body);
    QWidget *host = dialogHost(context, true);
    const int hostWidth = host ? host->width() : 1024;

    QuarvDialog::Config config;
    config.type = QuarvDialogType::warning;
    config.title = SaveTexts::kDesafioTitle;
    config.message = failure.message();
    config.details = body;
    // A host 1024 wide gives 520, one of 400 gives 384 and one of 150 gives the floor of 200. The
    // margin rule still applies at exactly 768, which gives 752. Without a host the assumed 1024
    // leads to 520.
    config.maxWidth = hostWidth > 768 ? 520 : qMax(200, hostWidth - 16);
    config.scrollable = true;
    config.actions = {
        {.label = QStringLiteral("Cancelar"), .value = QVariant(false)},
        {.label = SaveTexts::kConfirmarESalvar, .value = QVariant(true), .primary = true},
    };
    // The bool values only tell the two buttons apart and are not the dialog's answer. confirm()
    // closes with the code or stays open on an empty field, while the other branch closes without
    // a value.
    config.onAction = [bodyRef](const QuarvDialogAction &action) {
        if (!bodyRef) {
            return;
        }
        if (action.value.toBool()) {
            bodyRef->confirm();
        } else {
            closeQuarvDialog(bodyRef);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    dialog->setObjectName(QStringLiteral("payeeChallengeDialog"));
    auto showing = showQuarvDialogRoute(context, dialog, {.barrierDismissible = false});
    const std::optional<QVariant> result = co_await std::move(showing);
    // The type is checked, not just the presence of a value: QVariant(false) converted with
    // toString() gives "false", which would otherwise be sent to the service as a code.
    if (!result || result->metaType() != QMetaType::fromType<QString>()) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

QCoro::Task<std::optional<QString>> exibirFluxoSuspeitaCadastroPagamento(
    QWidget *context, UsuarioPagamentoSuspectDuplicateException failure) {
    const QPointer<QWidget> alive(context);
    // Passed as a copy because the challenge dialog below needs the same failure again; that
    // second use is the last, so it can be moved.
    auto similar = exibirCadastroSimilarEncontrado(context, failure);
    const bool goOn = co_await std::move(similar);
    // The first dialog may have outlived its context, and the second one must not be opened over a
    // destroyed widget.
    if (!goOn || !alive) {
        co_return std::nullopt;
    }
    auto challenge = exibirDesafioCodigoCadastroPagamento(context, std::move(failure));
    const std::optional<QString> code = co_await std::move(challenge);
    co_return code;
}

QCoro::Task<bool> confirmarAvisoDadosIncompletosProximoPagamento(QWidget *context, bool contactMissing,
                                                                 bool documentMissing) {
    // The document is listed before the contact, giving "CPF/CNPJ e contato" when both are
    // missing. With neither flag set the sentence would name nothing, so callers should ask only
    // when something is missing.
    QStringList missing;
    if (documentMissing) {
        missing.append(QStringLiteral("CPF/CNPJ"));
    }
    if (contactMissing) {
        missing.append(QStringLiteral("contato"));
    }
    const QString message =
        QStringLiteral("Você informou apenas parte dos dados. Falta: ") + missing.join(QStringLiteral(" e ")) +
        QStringLiteral(".\n\nNa próxima vez que este beneficiário for receber um pagamento, será obrigatório "
                       "informar CPF/CNPJ e contato completos.");
    QuarvConfirmActionOptions options;
    options.cancelLabel = SaveTexts::kVoltarCompletar;
    auto asking = showConfirmActionDialog(context, SaveTexts::kIncompletoTitle, message, SaveTexts::kSalvarAssim, options);
    const bool accepted = co_await std::move(asking);
    co_return accepted;
}

// Answers the fields to save, or none when the save must not go on; in that case the user has been
// told, provided the context still exists. Exceptions from the two service calls are not caught
// here and reach whoever awaits this coroutine.
QCoro::Task<std::optional<QJsonObject>> prepararDocumentoBeneficiarioAntesSalvar(QWidget *context, QString document,
                                                                                Sales dataSource,
                                                                                std::optional<qint64> ignorarId,
                                                                                QString name, QString contact) {
    const QPointer<QWidget> alive(context);
    QString savedName = PaymentBeneficiaryRules::normalizeNameForSave(name);
    QString savedContact = contact.trimmed();
    const QString normalized = normalizeCpfOrCnpj(document);
    // The lambda captures by reference so that it reads the name and contact as they stand when
    // called, including what the company lookup changed. The document goes out as typed and
    // trimmed, while the service calls below use the normalized form.
    const auto result = [&]() {
        QJsonObject out{{QStringLiteral("nome_completo"), savedName}};
        const QString typed = document.trimmed();
        if (!normalized.isEmpty() && !typed.isEmpty()) {
            out.insert(QStringLiteral("cpf_cnpj"), typed);
        }
        if (!savedContact.isEmpty()) {
            out.insert(QStringLiteral("telefone"), savedContact);
        }
        return out;
    };
    // A document that normalizes to nothing skips both service calls and is left out of the
    // result, even if some text was typed.
    if (normalized.isEmpty()) {
        co_return result();
    }
    // Fourteen characters is the length of a CNPJ. An 11-digit CPF skips this block and goes
    // straight to the duplicate check.
    if (normalized.size() == 14) {
        auto lookup = dataSource.consultarDadosCnpj(normalized);
        const std::optional<CnpjDadosBeneficiario> company = co_await std::move(lookup);
        // A company without a name is treated as not found, because its name is about to replace
        // the typed one.
        if (!company || company->nome.trimmed().isEmpty()) {
            if (alive) {
                QuarvFeedback::showErrorSnack(context, SaveTexts::kCnpjNaoEncontrado, std::chrono::seconds(4));
            }
            co_return std::nullopt;
        }
        savedName = company->nome;
        // The opposite priority to the name: a contact typed by the user wins, and the company's
        // phone only fills a blank.
        if (savedContact.isEmpty() && company->telefone && !company->telefone->isEmpty()) {
            savedContact = applyPaymentPhoneMask(*company->telefone);
        }
    }
    auto checking = dataSource.verificarDocumentoUsuarioPagamento(normalized, ignorarId);
    const UsuarioPagamentoDocumentoCheck check = co_await std::move(checking);
    // This refuses a duplicate before any save. The save can still report one itself, for instance
    // if the record appeared in between, and salvarUsuarioPagamentoComDesafio shows the same
    // dialog for it.
    if (check.duplicado) {
        if (alive) {
            auto showing = exibirDialogoDocumentoDuplicadoPagamento(context, check.toException());
            co_await std::move(showing);
        }
        co_return std::nullopt;
    }
    co_return result();
}

QCoro::Task<std::optional<QJsonObject>> salvarUsuarioPagamentoComDesafio(QWidget *context, PayeeSaveRequest request,
                                                                         Sales dataSource) {
    const QPointer<QWidget> alive(context);
    // An edit makes a single attempt with an empty challenge. A suspected duplicate or a refused
    // code is therefore reported as an ordinary error and never opens the challenge dialogs.
    if (request.editing) {
        auto saving = attemptSave(dataSource, request, {});
        Attempt attempt = co_await std::move(saving);
        if (attempt.duplicado) {
            if (alive) {
                auto showing = exibirDialogoDocumentoDuplicadoPagamento(context, *attempt.duplicado);
                co_await std::move(showing);
            }
            co_return std::nullopt;
        }
        if (attempt.suspeita || attempt.desafioInvalido || attempt.other) {
            if (alive) {
                // The flags are turned back into exceptions so that one message function serves
                // all three cases.
                std::exception_ptr failure = attempt.other;
                if (attempt.suspeita) {
                    failure = std::make_exception_ptr(*attempt.suspeita);
                } else if (attempt.desafioInvalido) {
                    failure = std::make_exception_ptr(UsuarioPagamentoDesafioInvalidoException(QString()));
                }
                QuarvFeedback::showErrorSnack(context, QStringLiteral("Erro: ") + mensagemErroCadastroPagamento(failure));
            }
            co_return std::nullopt;
        }
        co_return attempt.saved;
    }

    // A creation with one wrong code runs like this: the first attempt sends no challenge and is
    // suspected, and the user types a code. The second sends it and is refused, which clears the
    // challenge. The third again goes without one, is suspected anew, and only the code dialog
    // opens, now with the notice. The fourth sends the new code.
    Sales::UsuarioPagamentoDesafio desafio;
    bool challengeShown = false;
    bool codeRefused = false;
    while (true) {
        // Checked before each attempt so that no record is created after the user has closed the
        // screen.
        if (!alive) {
            co_return std::nullopt;
        }
        // Request and challenge are copied, not moved, because a later round may send them again.
        auto saving = attemptSave(dataSource, request, desafio);
        Attempt attempt = co_await std::move(saving);
        if (attempt.duplicado) {
            if (alive) {
                auto showing = exibirDialogoDocumentoDuplicadoPagamento(context, *attempt.duplicado);
                co_await std::move(showing);
            }
            co_return std::nullopt;
        }
        if (attempt.suspeita) {
            if (!alive) {
                co_return std::nullopt;
            }
            std::optional<QString> code;
            // The list of similar records is shown once per save; later rounds ask for the code
            // only.
            if (!challengeShown) {
                auto asking = exibirFluxoSuspeitaCadastroPagamento(context, *attempt.suspeita);
                code = co_await std::move(asking);
            } else {
                // A new code after a refused one: the operator is told why.
                auto asking = exibirDesafioCodigoCadastroPagamento(
                    context, *attempt.suspeita,
                    codeRefused ? std::optional<QString>(SaveTexts::kCodigoIncorreto) : std::nullopt);
                code = co_await std::move(asking);
            }
            // Cleared once used, so that a further suspicion without a refused code does not
            // repeat the notice.
            codeRefused = false;
            if (!code || !alive) {
                co_return std::nullopt;
            }
            // The id and the code must come from the same refusal, since the code typed is the one
            // shown for that challenge. A non-empty id also marks, further down, that a challenge
            // was really sent.
            desafio.challengeId = attempt.suspeita->challengeId();
            desafio.codigoDesafio = *code;
            challengeShown = true;
            continue;
        }
        if (attempt.desafioInvalido && !desafio.challengeId.isEmpty()) {
            // Asked again without a challenge, the service sends a new one.
            desafio = {};
            codeRefused = true;
            continue;
        }
        if (attempt.desafioInvalido) {
            // Refused although no challenge was sent: asking again would repeat forever.
            attempt.other = std::make_exception_ptr(UsuarioPagamentoDesafioInvalidoException(QString()));
        }
        if (attempt.other) {
            if (alive) {
                QuarvFeedback::showErrorSnack(context, userFacingError(attempt.other));
            }
            co_return std::nullopt;
        }
        // The context is not tested here: the record already exists, so the caller gets it even if
        // the screen has closed meanwhile.
        co_return attempt.saved;
    }
}

}  // namespace qv
