#pragma once

// The registration tab ("Cadastro") of the client detail: the counterparty's
// fields as the service holds them, its photo when the file is on this
// computer, and its health as a supplier (the behaviour row refreshed to
// today, with its monthly series). With an edit callback and the edit right it
// opens the caller's client form, then reloads itself and the caller's list.
// Nothing is asked of the service before the tab is first shown.

#include "domain/entities/contact_summary.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class AppScope;
class FornecedorComportamentoPanel;

struct ClientProfileTabTexts {
    static inline const QString kFalhaCarregar = QStringLiteral("Falha ao carregar cadastro.");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kEditarCadastro = QStringLiteral("Editar cadastro");
    static inline const QString kAbrindo = QStringLiteral("Abrindo...");
    static inline const QString kSemPermissaoEditar = QStringLiteral("Sem permissão para editar clientes.");
    static inline const QString kSaude = QStringLiteral("Saúde do cliente");
    static inline const QString kSaudeSeparador = QStringLiteral(" · ");
    static inline const QString kToqueExpandir = QStringLiteral("Toque para expandir ou recolher");
    static inline const QString kFalhaSaude = QStringLiteral("Nao foi possivel carregar a saude do fornecedor.");
    static inline const QString kSemInformacao = QStringLiteral("Nenhuma informação detalhada disponível.");
};

class ClientProfileTab : public QWidget {
    Q_OBJECT
public:
    using ReloadCallback = std::function<QCoro::Task<void>()>;
    using EditCallback = std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)>;

    // The registration fields shown, in order, with their labels.
    struct Field {
        QString key;
        QString label;
    };
    static const QList<Field> &fields();

    ClientProfileTab(AppScope &scope, ContactSummary client, ReloadCallback onClientsReload = {},
                     EditCallback onEditClient = {}, QWidget *parent = nullptr);
    ~ClientProfileTab() override;

    const ContactSummary &client() const { return m_client; }
    bool isLoading() const { return m_loading; }
    bool isLoadingComportamento() const { return m_loadingComportamento; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &comportamentoErro() const { return m_comportamentoErro; }
    const QMap<QString, QString> &detalhe() const { return m_detalhe; }
    const std::optional<QJsonObject> &comportamento() const { return m_comportamento; }
    const QList<QJsonObject> &serie() const { return m_serie; }
    bool tendenciaReducao() const { return m_tendenciaReducao; }
    bool hasImage() const { return m_imagem.has_value(); }
    bool isOpeningEdit() const { return m_abrindoEdicao; }

    // The shown parts, for their readers (null when not shown).
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *retryButton() const { return m_retryButton; }
    QWidget *healthCard() const { return m_healthCard; }
    QWidget *healthHeader() const { return m_healthHeader; }
    QWidget *healthBody() const { return m_healthBody; }
    QPushButton *healthRetryButton() const { return m_healthRetry; }
    FornecedorComportamentoPanel *comportamentoPanel() const { return m_panel; }
    QLabel *photo() const { return m_photo; }
    QString healthTitle() const;
    // The label and value of each registration line shown, in order.
    QList<std::pair<QString, QString>> shownFields() const;
    // The text of the registration card when it shows no line.
    QString emptyFieldsText() const;

    // Loads the registration, then the behaviour.
    QCoro::Task<> load();
    // Loads the supplier behaviour, with the registration as a source of ids.
    QCoro::Task<> loadComportamento(QMap<QString, QString> detalhe);
    // Opens the client form through the caller, then reloads.
    QCoro::Task<> editarCadastro();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    QWidget *buildContent();
    QWidget *buildHealthCard(QWidget *parent);
    QWidget *buildFieldsCard(QWidget *parent);
    void toggleHealth();

    AppScope &m_scope;
    ContactSummary m_client;
    ReloadCallback m_onClientsReload;
    EditCallback m_onEditClient;

    bool m_loading = true;
    std::optional<QString> m_error;
    QMap<QString, QString> m_detalhe;
    std::optional<QImage> m_imagem;
    std::optional<QJsonObject> m_comportamento;
    QList<QJsonObject> m_serie;
    bool m_tendenciaReducao = false;
    std::optional<QString> m_comportamentoErro;
    bool m_loadingComportamento = false;
    bool m_canEdit = false;
    bool m_abrindoEdicao = false;
    bool m_healthExpanded = false;
    bool m_started = false;

    QVBoxLayout *m_root = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_retryButton = nullptr;
    QWidget *m_healthCard = nullptr;
    QWidget *m_healthHeader = nullptr;
    QWidget *m_healthBody = nullptr;
    QLabel *m_healthTitle = nullptr;
    QPushButton *m_healthRetry = nullptr;
    FornecedorComportamentoPanel *m_panel = nullptr;
    QLabel *m_photo = nullptr;
    QWidget *m_fieldsCard = nullptr;
};

}  // namespace qv
