#pragma once

#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/dvr_config.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace qv {

class DvrStreamView;

// Keeps the live streams of the operation's two capture cameras (the scale's
// display, "Painel", and the weighing platform, "Plataforma") running inside
// the operation window without showing them: while they play, a line's photo
// can be taken from the stream at once when the DVR's still image fails.
// Follows the operation's active capture profile.
class BalancaDvrLivePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLargura = 640;
    static constexpr int kAlturaView = 180;
    static constexpr int kEspaco = 8;

    explicit BalancaDvrLivePreview(QWidget *parent = nullptr);

    // Reads the active DVR, its password and the capture channels again.
    QCoro::Task<> carregar();

    // The live views, panel first, with their keys.
    QList<DvrStreamView *> views() const;
    QStringList chaves() const;

Q_SIGNALS:
    void conteudoAlterado();

private:
    void render();

    std::optional<DvrConfig> m_config;
    std::optional<QString> m_senha;
    std::optional<BalancaDvrCanaisResolvido> m_canais;
    quint64 m_leitura = 0;

    QVBoxLayout *m_coluna = nullptr;
    QList<std::pair<QString, DvrStreamView *>> m_views;
};

}  // namespace qv
