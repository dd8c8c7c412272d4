#pragma once

#include "domain/entities/balanca_dvr_perfil.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace qv {

class FormTextField;

// The editor of one DVR capture profile: its name and its two channels. It
// validates and stores the profile itself and closes with true once saved.
class BalancaDvrPerfilEditorDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    static inline const QString kTituloNovo = QStringLiteral("Novo perfil DVR");
    static inline const QString kTituloEditar = QStringLiteral("Editar perfil DVR");

    explicit BalancaDvrPerfilEditorDialog(std::optional<BalancaDvrPerfil> perfil, QWidget *parent = nullptr);

    // Shown state (tests).
    std::optional<QString> errorText() const { return m_erro; }
    bool isSaving() const { return m_saving; }
    // The chosen channel, 0 while nothing is chosen.
    int canal1() const;
    int canal2() const;

    QCoro::Task<> salvar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void renderErro();

    std::optional<BalancaDvrPerfil> m_perfil;
    std::optional<QString> m_erro;
    bool m_saving = false;
    FormTextField *m_nome = nullptr;
    QComboBox *m_canal1 = nullptr;
    QComboBox *m_canal2 = nullptr;
    QLabel *m_erroLabel = nullptr;
};

// Opens the profile editor (not closed by a tap outside); true after a save.
QCoro::Task<bool> mostrarEditorPerfilDvr(QWidget *context, std::optional<BalancaDvrPerfil> perfil);

// The DVR capture profiles block of the scale settings: lists, adds, edits and
// removes the named channel pairs the operator switches between with F2.
class BalancaDvrPerfisSettingsSection : public QFrame {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("DVR balancas");
    static inline const QString kNenhum = QStringLiteral("Nenhum perfil cadastrado.");
    static inline const QString kAdicionar = QStringLiteral("Adicionar perfil DVR");
    static inline const QString kSalvo = QStringLiteral("Perfil DVR salvo.");

    explicit BalancaDvrPerfisSettingsSection(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<BalancaDvrPerfil> &perfis() const { return m_perfis; }

    QCoro::Task<> carregar();
    // Opens the editor for the profile, or for a new one.
    QCoro::Task<> editar(std::optional<BalancaDvrPerfil> perfil);
    // Asks first; removes only when confirmed.
    QCoro::Task<> remover(BalancaDvrPerfil perfil);

Q_SIGNALS:
    // After every load (tests wait on it).
    void carregado();

private:
    void render();
    QWidget *buildLinha(const BalancaDvrPerfil &perfil);

    bool m_loading = true;
    QList<BalancaDvrPerfil> m_perfis;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

}  // namespace qv
