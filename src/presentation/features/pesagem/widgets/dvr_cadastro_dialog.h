#pragma once

#include "domain/entities/dvr_config.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qv {

class CadastrosSalvosLista;
class DispositivosEncontradosLista;
class FormTextField;

// What the registration closes with after a save: the saved DVR and its
// password as typed.
struct DvrCadastroResultado {
    DvrConfig config;
    QString senha;
};

// The registration form of the yard's Intelbras DVRs: lists the saved ones,
// edits or deletes one, searches the local network for a DVR and saves the
// form as the active DVR with its password ("Salvar e usar").
class DvrCadastroDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackDuration{4000};
    static constexpr int kCanalMaximo = 16;
    static inline const QString kTitulo = QStringLiteral("DVR Intelbras");
    static inline const QString kNomePadrao = QStringLiteral("DVR Intelbras");
    static inline const QString kUsuarioPadrao = QStringLiteral("admin");
    static inline const QString kSalvarEUsar = QStringLiteral("Salvar e usar");
    static inline const QString kNovoDvr = QStringLiteral("Novo DVR");
    static inline const QString kProcurar = QStringLiteral("Procurar DVR na rede");
    static inline const QString kBuscando = QStringLiteral("Buscando DVR...");
    static inline const QString kNenhumEncontrado =
        QStringLiteral("Nenhum DVR Intelbras localizado. Informe o IP manualmente ou tente de novo.");
    static inline const QString kPreencha = QStringLiteral("Preencha nome, IP e usuário do DVR.");
    static inline const QString kInformeSenha = QStringLiteral("Informe a senha do DVR para conectar.");
    static inline const QString kFalhaSalvar = QStringLiteral("Nao foi possivel salvar o gravador de video.");

    explicit DvrCadastroDialog(QWidget *parent = nullptr);

    // Shown state (tests).
    std::optional<QString> editingId() const { return m_editingId; }
    bool isSearching() const { return m_searching; }
    bool isSaving() const { return m_saving; }
    bool isLoaded() const { return m_loaded; }
    bool isSenhaOculta() const { return m_senhaOculta; }
    const QList<DvrConfig> &salvos() const { return m_salvos; }
    const QList<DvrDispositivoDescoberto> &detectados() const { return m_detectados; }
    int canalTara() const;
    int canalBruto() const;

    // The user's actions, as the buttons run them.
    QCoro::Task<> carregar();
    QCoro::Task<> preencherFormulario(DvrConfig config);
    void novoCadastro();
    QCoro::Task<> excluir(QString id);
    QCoro::Task<> buscarNaRede();
    QCoro::Task<> salvar();
    void alternarSenhaOculta();

Q_SIGNALS:
    // After the opening steps and after every reload (tests wait on it).
    void carregado();

private:
    void buildForm(QWidget *body, QVBoxLayout *layout);
    void renderSalvos();
    void renderDetectados();
    void renderBusca();
    void renderSenha();
    void setSaving(bool saving);
    void snack(const QString &message);

    // The form's state.
    QList<DvrConfig> m_salvos;
    QList<DvrDispositivoDescoberto> m_detectados;
    std::optional<QString> m_editingId;
    bool m_searching = false;
    bool m_saving = false;
    bool m_loaded = false;
    bool m_senhaOculta = true;

    // The controls.
    CadastrosSalvosLista *m_salvosLista = nullptr;
    FormTextField *m_nome = nullptr;
    FormTextField *m_ip = nullptr;
    FormTextField *m_prefixo = nullptr;
    QPushButton *m_procurar = nullptr;
    DispositivosEncontradosLista *m_detectadosLista = nullptr;
    FormTextField *m_usuario = nullptr;
    FormTextField *m_senha = nullptr;
    QAction *m_olho = nullptr;
    QComboBox *m_canalTara = nullptr;
    QComboBox *m_canalBruto = nullptr;
    QCheckBox *m_streamLeve = nullptr;
};

// Shows the registration over the root window (a tap outside does not close
// it) and completes with the saved DVR and password, or none after "Cancelar".
QCoro::Task<std::optional<DvrCadastroResultado>> mostrarDialogoCadastroDvr(QWidget *context);

}  // namespace qv
