#pragma once

// "Cadastro Conta/PIX (compra)": where a master or manager sets what a payee
// registration must hold before a purchase paid to it is finalised. The
// policy is the tenant's, read from and saved to the service. A failed read
// never stands in for the tenant's policy: the last known one stays shown and
// in force, and saving stays off until a read has succeeded, so defaults can
// never overwrite the stored policy.
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/pix/pix_cadastro_policy.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qv {

class QuarvUnsavedPopScope;

class PixCadastroPolicySettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Cadastro Conta/PIX (compra)");
    static inline const QString kSave = QStringLiteral("Salvar");
    static inline const QString kSaved = QStringLiteral("Regras de cadastro Conta/PIX salvas.");
    static inline const QString kNotPrivileged = QStringLiteral("Apenas Master ou Gerente podem alterar.");
    static inline const QString kSaveFailed = QStringLiteral("Falha ao salvar. Verifique a conexão e tente de novo.");
    static inline const QString kReadFailedKnown = QStringLiteral(
        "Não foi possível atualizar as regras agora. Estão valendo as últimas regras carregadas; para alterá-las, "
        "tente carregar de novo.");
    static inline const QString kReadFailedNone = QStringLiteral(
        "Não foi possível carregar as regras da empresa. Verifique a conexão e tente carregar de novo; elas "
        "também serão lidas na próxima vez que forem usadas.");
    static inline const QString kReload = QStringLiteral("Carregar de novo");
    static inline const QString kAceitarSem = QStringLiteral("Aceitar finalizar sem este dado");
    static inline const QString kAvisar = QStringLiteral("Exibir aviso se estiver faltando");

    enum Item { endereco, foto, documento };

    explicit PixCadastroPolicySettingsScreen(QWidget *parent = nullptr);
    PixCadastroPolicySettingsScreen(SalesLocalDataSource dataSource, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isPixDirty() const;
    const PixCadastroPolicy &editedPolicy() const { return m_edited; }
    std::optional<QString> errorText() const;
    QCheckBox *aceitarSemSwitch(Item item) const { return m_aceitar[item]; }
    QCheckBox *avisarSwitch(Item item) const { return m_avisar[item]; }
    QPushButton *titleSaveButton() const { return m_titleSave; }
    QPushButton *bottomSaveButton() const { return m_bottomSave; }
    QuarvUnsavedPopScope *unsavedScope() const { return m_scope; }

    QCoro::Task<> load();
    // True when the policy was saved.
    QCoro::Task<bool> save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildCard(Item item, const QString &title, const QString &description);
    void setItem(Item item, const PixCadastroFieldPolicy &policy);
    PixCadastroFieldPolicy item(Item item) const;
    void setError(const std::optional<QString> &text);
    void render();

    SalesLocalDataSource m_dataSource;
    PixCadastroPolicy m_edited;
    // As last read or saved; none until this screen's read succeeded.
    std::optional<PixCadastroPolicy> m_loaded;
    bool m_loading = true;
    bool m_saving = false;
    bool m_rendering = false;
    std::optional<QString> m_error;

    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_reload = nullptr;
    QCheckBox *m_aceitar[3] = {};
    QCheckBox *m_avisar[3] = {};
    QPushButton *m_titleSave = nullptr;
    QPushButton *m_bottomSave = nullptr;
    QuarvUnsavedPopScope *m_scope = nullptr;
};

}  // namespace qv
