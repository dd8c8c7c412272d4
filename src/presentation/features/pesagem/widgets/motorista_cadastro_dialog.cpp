#include "presentation/features/pesagem/widgets/motorista_cadastro_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "presentation/widgets/selection/selection_row_menu.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <memory>

namespace qv {

namespace {

using MotTexts = MotoristaTexts;

QLineEdit *motoristaField(QVBoxLayout *column, QWidget *parent, const QString &label, const QString &prefill,
                          const char *objectName, Qt::InputMethodHints hints = Qt::ImhNone) {
    FormTextField::Config config;
    config.label = label;
    config.inputHints = hints;
    auto *field = new FormTextField(config, parent);
    field->setText(prefill);
    field->lineEdit()->setObjectName(QLatin1String(objectName));
    field->lineEdit()->setAccessibleName(label);
    column->addWidget(field);
    return field->lineEdit();
}

}  // namespace

MotoristaCadastroForm::MotoristaCadastroForm(std::optional<MotoristaItem> existente, SalesLocalDataSource client,
                                             QWidget *parent)
    : QWidget(parent), m_client(std::move(client)) {
    setObjectName(QStringLiteral("motoristaCadastroForm"));
    const MotoristaItem shown = existente.value_or(MotoristaItem{});
    m_editId = shown.id > 0 ? shown.id : 0;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_nome = motoristaField(column, body, MotTexts::nome, shown.nome, "motoristaNome");
    m_cpf = motoristaField(column, body, MotTexts::cpf, shown.cpf.value_or(QString()), "motoristaCpf");
    m_telefone = motoristaField(column, body, MotTexts::telefone, shown.telefone.value_or(QString()),
                                "motoristaTelefone", Qt::ImhDialableCharactersOnly);
    m_placa = motoristaField(column, body, MotTexts::placa, shown.placaVeiculoPadrao.value_or(QString()),
                             "motoristaPlaca", Qt::ImhUppercaseOnly);
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    m_nome->setFocus();
}

QCoro::Task<> MotoristaCadastroForm::salvar() {
    if (m_saving) {
        co_return;
    }
    const QString nome = m_nome->text().trimmed();
    if (nome.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, MotTexts::informeNome, kSnackDuration);
        co_return;
    }
    const QPointer<MotoristaCadastroForm> self(this);
    m_saving = true;
    Q_EMIT savingChanged(true);
    SalesLocalDataSource::MotoristaCadastro cadastro;
    cadastro.nome = nome;
    cadastro.cpf = m_cpf->text().trimmed();
    cadastro.telefone = m_telefone->text().trimmed();
    cadastro.placaVeiculoPadrao = m_placa->text().trimmed().toUpper();
    const bool editing = editando();
    std::optional<MotoristaItem> stored;
    std::exception_ptr failure;
    try {
        if (editing) {
            auto updating = m_client.updateMotorista(m_editId, std::move(cadastro));
            stored = co_await std::move(updating);
        } else {
            auto creating = m_client.createMotorista(std::move(cadastro));
            stored = co_await std::move(creating);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_saving = false;
    Q_EMIT savingChanged(false);
    if (failure) {
        QuarvFeedback::showErrorSnack(this, userFacingError(failure), kSnackDuration);
        co_return;
    }
    if (!stored) {
        QuarvFeedback::showErrorSnack(this, editing ? MotTexts::falhaAtualizar : MotTexts::falhaCadastrar, kSnackDuration);
        co_return;
    }
    QVariant answer;
    answer.setValue(*stored);
    closeQuarvDialog(this, answer);
}

QCoro::Task<std::optional<MotoristaItem>> mostrarDialogoCadastroMotorista(QWidget *context,
                                                                          std::optional<MotoristaItem> existente,
                                                                          SalesLocalDataSource client) {
    auto *form = new MotoristaCadastroForm(std::move(existente), std::move(client));
    const bool editing = form->editando();
    return showFormDialog<MotoristaItem>(context, form, &MotoristaCadastroForm::salvar,
                                         {.type = QuarvDialogType::info,
                                          .title = editing ? MotTexts::tituloEditar : MotTexts::tituloNovo,
                                          .maxWidth = 520,
                                          .maxHeightFactor = 0.6},
                                         editing ? MotTexts::salvar : MotTexts::cadastrar,
                                         {.barrierDismissible = false});
}

QString motoristaRotulo(const MotoristaItem &motorista, MotoristaPickerConfig::Tela tela) {
    if (tela == MotoristaPickerConfig::Tela::pesagemVeicular) {
        const QString cpf = motorista.cpf.value_or(QString()).trimmed();
        return cpf.isEmpty() ? motorista.nome : motorista.nome + QStringLiteral(" — ") + cpf;
    }
    const QString placa = motorista.placaVeiculoPadrao.value_or(QString()).trimmed();
    return placa.isEmpty() ? motorista.nome : motorista.nome + QStringLiteral(" · ") + placa;
}

namespace {

struct MotoristaPickerSession {
    MotoristaPickerConfig config;
    QPointer<QWidget> context;

    int limite() const { return config.tela == MotoristaPickerConfig::Tela::pesagemVeicular ? 500 : 200; }
    bool ehAtual(const MotoristaItem &motorista) const {
        const std::optional<qint64> atual = config.motoristaAtualId ? config.motoristaAtualId() : std::nullopt;
        return atual && *atual == motorista.id;
    }
};

QCoro::Task<> editarMotoristaDaLista(std::shared_ptr<MotoristaPickerSession> session, QPointer<QWidget> row,
                                     MotoristaItem motorista, std::function<QCoro::Task<>()> reload) {
    auto editing = mostrarDialogoCadastroMotorista(row, motorista, session->config.client);
    const std::optional<MotoristaItem> edited = co_await std::move(editing);
    if (!edited || !session->context) {
        co_return;
    }
    if (session->ehAtual(motorista) && session->config.aoEditarAtual) {
        session->config.aoEditarAtual(*edited);
    }
    co_await reload();
}

QCoro::Task<> excluirMotoristaDaLista(std::shared_ptr<MotoristaPickerSession> session, QPointer<QWidget> row,
                                      MotoristaItem motorista, std::function<QCoro::Task<>()> reload) {
    const bool cargaTab = session->config.tela == MotoristaPickerConfig::Tela::cargaTab;
    QuarvConfirmActionOptions options;
    options.destructive = cargaTab;
    const QString mensagem = MotTexts::excluirMensagem(motorista.nome);
    auto asking = showConfirmActionDialog(row, MotTexts::excluirTitulo, mensagem, MotTexts::excluir, options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !session->context) {
        co_return;
    }
    try {
        auto deleting = session->config.client.softDeleteMotorista(motorista.id);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        const QString text = cargaTab ? userFacingError(error) : QString::fromUtf8(error.what());
        QuarvFeedback::showErrorSnack(session->context, text, MotoristaCadastroForm::kSnackDuration);
        co_return;
    } catch (...) {
        QuarvFeedback::showErrorSnack(session->context, defaultErrorFallback(), MotoristaCadastroForm::kSnackDuration);
        co_return;
    }
    if (!session->context) {
        co_return;
    }
    if (session->ehAtual(motorista) && session->config.aoExcluirAtual) {
        session->config.aoExcluirAtual();
    }
    co_await reload();
}

QCoro::Task<QList<MotoristaItem>> motoristasProntos(QList<MotoristaItem> prontos) { co_return prontos; }

}  // namespace

QCoro::Task<> selecionarMotorista(QWidget *context, MotoristaPickerConfig config) {
    auto session = std::make_shared<MotoristaPickerSession>();
    session->config = std::move(config);
    session->context = context;
    const MotoristaPickerConfig::Tela tela = session->config.tela;
    const int limite = session->limite();

    SelectionDialogOptions<MotoristaItem> options;
    options.pageSize = 50;
    options.itemLabel = [tela](const MotoristaItem &motorista) { return motoristaRotulo(motorista, tela); };
    options.createButtonLabel = MotTexts::novo;
    options.onCreateAndSelect = [client = session->config.client](QWidget *dialogContext) {
        return mostrarDialogoCadastroMotorista(dialogContext, std::nullopt, client);
    };
    options.reloadItems = [client = session->config.client, limite]() mutable {
        return client.fetchMotoristas(limite);
    };
    options.itemTrailingBuilder = selectionRowEditDeleteBuilder<MotoristaItem>(
        QStringLiteral("motoristaAcoes"), std::bind_front(editarMotoristaDaLista, session),
        std::bind_front(excluirMotoristaDaLista, session));

    QCoro::Task<QList<MotoristaItem>> lista = session->config.client.fetchMotoristas(limite);
    if (tela == MotoristaPickerConfig::Tela::cargaTab) {
        // The load tab reads the list before the dialog opens.
        QList<MotoristaItem> lidos;
        try {
            lidos = co_await std::move(lista);
        } catch (...) {
        }
        if (!session->context) {
            co_return;
        }
        lista = motoristasProntos(std::move(lidos));
    }
    auto choosing = showSelectionDialog<MotoristaItem>(context, std::move(lista), MotTexts::selecionar, std::move(options));
    const std::optional<MotoristaItem> escolhido = co_await std::move(choosing);
    if (!escolhido || !session->context || !session->config.aoEscolher) {
        co_return;
    }
    session->config.aoEscolher(*escolhido);
}

}  // namespace qv
