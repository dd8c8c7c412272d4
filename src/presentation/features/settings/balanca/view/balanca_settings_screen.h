#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class ScreenPageFrame;

// The settings page of the yard's scales: the saved scales with the default
// one that operations read, adding, editing and removing them through the
// registration dialog, a pointer to the special functions where the weighing
// mode and the DVR photo channels are set, and the scale/DVR profiles section.
//
// Offline (the offline mode's settings) the scales are set as online; only
// the special functions, reached through the online settings, and the bell of
// the service's reminders are left out, the former with "Disponível apenas com
// internet." in place of its button.
class BalancaSettingsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { online, offline };

    static inline const QString kTitulo = QStringLiteral("Balança");
    static inline const QString kAdicionar = QStringLiteral("Adicionar balança");
    static inline const QString kSufixoPadrao = QStringLiteral(" · Padrão");
    static inline const QString kPadraoAtualizada = QStringLiteral("Balança padrão atualizada.");

    explicit BalancaSettingsScreen(QWidget *parent = nullptr, Mode mode = Mode::online);

    bool isOffline() const { return m_mode == Mode::offline; }

    bool isLoading() const { return m_loading; }
    const QList<BalancaConfig> &balancas() const { return m_balancas; }
    // The id shown as the default: the stored active id, else the first scale's.
    std::optional<QString> idPadrao() const { return m_idPadrao; }

    QCoro::Task<> carregar();
    QCoro::Task<> escolherPadrao(QString id);
    QCoro::Task<> remover(BalancaConfig config);
    // Opens the registration dialog; on an existing scale, which becomes the
    // active one first so the dialog opens on it.
    QCoro::Task<> editar(std::optional<BalancaConfig> config);

Q_SIGNALS:
    // "Abrir funções especiais": the special sales-function settings, which
    // the host opens.
    void funcoesEspeciaisRequested();
    // After every load (tests wait on it).
    void carregado();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void buildTitleBar(ScreenPageFrame &frame);
    QWidget *buildCartaoFuncoesEspeciais();
    QWidget *buildCartaoBalanca(const BalancaConfig &config);
    void placeAddButton();

    Mode m_mode = Mode::online;
    bool m_loading = true;
    QList<BalancaConfig> m_balancas;
    std::optional<QString> m_idPadrao;

    QScrollArea *m_scroll = nullptr;
    QPushButton *m_adicionar = nullptr;
};

}  // namespace qv
