#pragma once

// The screen on which the yard keeps its payees ("Conta/PIX" registrations):
// the list with a debounced search and its totals, a new registration, a
// payee opened in its detail sheet, and a deletion confirmed by a typed code.
// Other screens push it as a page (optionally to create or open one payee and
// come back with it) or show it embedded as one of their tabs.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

class SearchDebouncer;

struct PaymentUserManagementTexts {
    static inline const QString kTitle = QStringLiteral("Usuários de Pagamento");
    static inline const QString kEmbeddedTitle = QStringLiteral("Conta e PIX");
    static inline const QString kAbrindoFormulario = QStringLiteral("Abrindo formulário de cadastro...");
    static inline const QString kBuscar = QStringLiteral("Buscar por nome, CPF/CNPJ ou chave PIX");
    static inline const QString kNovo = QStringLiteral("Novo");
    static inline const QString kFiltrados = QStringLiteral("Filtrados: ");
    static inline const QString kTotalCadastros = QStringLiteral(" | Total de cadastros: ");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kNenhum = QStringLiteral("Nenhum usuário encontrado.");
    static inline const QString kSemDocumento = QStringLiteral("CPF/CNPJ não informado – cadastro incompleto");
    static inline const QString kCpfCnpjPrefixo = QStringLiteral("CPF/CNPJ: ");
    static inline const QString kPixPrefixo = QStringLiteral("PIX: ");
    static inline const QString kBancoPrefixo = QStringLiteral("Banco: ");
    static inline const QString kExcluirCadastro = QStringLiteral("Excluir cadastro");
    static inline const QString kCarregarFalhou = QStringLiteral("Nao foi possivel carregar.");
    static inline const QString kErroCriar = QStringLiteral("Erro ao criar usuário.");
    static inline const QString kCriado = QStringLiteral("Usuário criado com sucesso!");
    static inline const QString kAbrirFalhou = QStringLiteral("Nao foi possivel abrir o usuario.");
    static inline const QString kNaoEncontrado = QStringLiteral("Cadastro de pagamento não encontrado.");
    static inline const QString kExcluido = QStringLiteral("Cadastro excluído com sucesso.");
    static inline const QString kExclusaoRecusada = QStringLiteral("Não foi possível excluir o cadastro.");
    static inline const QString kExcluirFalhou = QStringLiteral("Nao foi possivel excluir o cadastro.");

    // "Para excluir o cadastro de "<name>" (CPF/CNPJ: <document>), digite o
    // código abaixo:", the document in its display form and only when known,
    // so two payees of one name are told apart.
    static QString mensagemExclusao(const QString &displayName, const QString &documento = {});
};

// What the detail sheet of one payee is opened with.
struct PayeeDetailSheetRequest {
    QJsonObject usuario;
    SalesLocalDataSource dataSource;
    // Reloads the list after the sheet changed the payee.
    std::function<void()> onChanged;
    bool startInEditMode = false;
    // A large dialog on a desktop-sized window, else a sheet from the bottom.
    bool dialogMode = false;
};

// Where the screen opens a payee's detail sheet: an entry of the state
// container (tests put a scripted one). show() completes when the sheet closed.
class PayeeDetailSheetLauncher {
public:
    virtual ~PayeeDetailSheetLauncher() = default;
    virtual QCoro::Task<> show(QWidget *context, PayeeDetailSheetRequest request);
};

// Where the deletion takes its four-digit code (1000 to 9999, from the
// system's secure random source); tests may record the codes.
class PayeeDeleteCodeSource {
public:
    virtual ~PayeeDeleteCodeSource() = default;
    virtual QString draw();
};

class PaymentUserManagementScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool autoStartCreate = false;
        bool closeAfterAutoCreate = false;
        std::optional<qint64> initialOpenUserId;  // only a value above 0 counts
        bool initialOpenUserEditMode = false;
        bool closeAfterInitialOpen = false;
        bool embedded = false;
        QString title;
    };

    static constexpr int kSearchDelayMs = 400;

    // Shows the screen as a page over the context's window (above the dialog
    // the context lies in, if any: Router::pushPageOver) and waits for it to
    // close; the payee record it was closed with, if any.
    static QCoro::Task<std::optional<QJsonObject>> openOver(QWidget *context, Options options);

    // A desktop-sized window: shortest side at least 600 and width at least 900.
    static bool useDesktopPixPanel(QSize window);
    // The detail dialog's box on such a window: 1120 wide above 1240 (else the
    // width less 48), the height less 72 but at least 420.
    static QSize desktopSheetSize(QSize window);

    explicit PaymentUserManagementScreen(Options options, QWidget *parent = nullptr);
    ~PaymentUserManagementScreen() override;

    const Options &options() const { return m_options; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    qint64 totalCadastros() const { return m_totalCadastros; }
    qint64 totalFiltrados() const { return m_totalFiltrados; }
    bool isBusy() const { return m_busyDepth > 0; }
    std::optional<QString> errorText() const { return m_error; }
    bool isOpeningForm() const { return m_openingForm; }
    std::optional<QJsonObject> currentPayee() const { return m_current; }
    QString totalsText() const;

    QLineEdit *searchField() const { return m_search; }
    QPushButton *novoButton() const { return m_novo; }
    QPushButton *retryButton() const { return m_retry; }
    // The row widgets, in list order.
    QList<QWidget *> rowWidgets() const;

    // A row's id: its `id` as text parsed as an integer, else 0.
    static qint64 rowId(const QJsonObject &row);

    QCoro::Task<> load(QString query = {});
    QCoro::Task<std::optional<QJsonObject>> createUser(bool openDetailAfterCreate = true,
                                                       bool refreshListAfterCreate = true,
                                                       bool showSuccessFeedback = true);
    QCoro::Task<std::optional<QJsonObject>> openDetail(QJsonObject payee);
    QCoro::Task<> deleteUser(QJsonObject row);
    // True only when the typed code matched.
    QCoro::Task<bool> confirmDeleteWithRandomCode(QString displayName, QString documento);

Q_SIGNALS:
    // The screen closed itself (after an automatic creation or the initial
    // opening) with the payee (a QJsonObject), or with an invalid value.
    void finished(QVariant payee);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> start();
    QCoro::Task<> maybeOpenInitialUser();
    QCoro::Task<> showUserDetail(QJsonObject payee, bool startInEditMode);
    void closeWith(std::optional<QJsonObject> payee);
    void reloadWithSearch();
    void setBusy(bool on);
    void setOpeningForm(bool on);
    void render();
    void rebuildRows();
    void applyHeaderLayout();
    QWidget *buildRow(const QJsonObject &row);

    Options m_options;
    SalesLocalDataSource m_dataSource;
    QList<QJsonObject> m_rows;
    qint64 m_totalCadastros = 0;
    qint64 m_totalFiltrados = 0;
    int m_busyDepth = 0;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_error;
    bool m_openingForm = false;
    bool m_started = false;
    bool m_autoCreateStarted = false;
    bool m_initialOpened = false;
    bool m_closed = false;
    std::optional<QJsonObject> m_current;
    SearchDebouncer *m_debouncer = nullptr;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_title = nullptr;
    QBoxLayout *m_headerLayout = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_novo = nullptr;
    QLabel *m_totals = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_errorTile = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_empty = nullptr;
};

}  // namespace qv
