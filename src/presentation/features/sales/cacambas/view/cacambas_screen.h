#pragma once

// The yard's dumpster rental screen (the operation window's "Caçambas"): the
// three figures (allocated, finished, registered), the buttons that open the
// registry, the addresses, the allocation and the map, and the allocated and
// finished lists. From 900 px of window width it is the desktop layout (the
// figures in a row, the actions, the tabs "Alocadas (n)" and "Finalizadas
// (n)"); below, the compact one (the "Ações" menu, three large cards that
// open their panels by a tap or an upward swipe, "Ver alocadas (n)" and "Ver
// finalizadas (n)", the floating "Alocar").
//
// The screen makes its controller with its own client of the service and
// starts a load when it opens; a new screen is a fresh load.
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace qv {

class CacambasAlocadaExpandida;
class CacambasController;
namespace cacambas {
class CacambasRotasService;
}  // namespace cacambas
class CacambasFinalizadasFiltro;
class GradientFigureCard;
class TabIndexedStackBody;

struct CacambasScreenTexts {
    static inline const QString kAlocadas = QStringLiteral("Alocadas");
    static inline const QString kFinalizadas = QStringLiteral("Finalizadas");
    static inline const QString kCadastradas = QStringLiteral("Cadastradas");
    static inline const QString kAlocarCacamba = QStringLiteral("Alocar caçamba");
    static inline const QString kAlocar = QStringLiteral("Alocar");
    static inline const QString kCacambas = QStringLiteral("Caçambas");
    static inline const QString kEnderecos = QStringLiteral("Endereços");
    static inline const QString kVerNoMapa = QStringLiteral("Ver caçambas no mapa");
    static inline const QString kMapa = QStringLiteral("Mapa");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kAcoes = QStringLiteral("Ações");
    static inline const QString kVerAlocadas = QStringLiteral("Ver alocadas");
    static inline const QString kVerFinalizadas = QStringLiteral("Ver finalizadas");
    static inline const QString kPainelCadastradas = QStringLiteral("Caçambas cadastradas");
    static inline const QString kPainelAlocadas = QStringLiteral("Caçambas alocadas");
    static inline const QString kPainelFinalizadas = QStringLiteral("Caçambas finalizadas");
    static inline const QString kFechar = QStringLiteral("Fechar");

    // "<text> (<n>)".
    static QString comContagem(const QString &text, int count);
};

// A compact figure card's gesture: a tap (press and release without moving
// more than kTapSlack), or one move of more than kSwipeMin px upwards.
class CacambasCardGesture : public QObject {
    Q_OBJECT
public:
    static constexpr int kSwipeMin = 5;
    static constexpr int kTapSlack = 2;

    CacambasCardGesture(QWidget *card, std::function<void()> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_open;
    bool m_pressed = false;
    bool m_opened = false;
    QPointF m_start;
    QPointF m_last;
};

class CacambasScreen : public QWidget, public TabResetOnActivateMixin {
    Q_OBJECT
public:
    static constexpr int kDesktopFrom = 900;
    static constexpr int kCardsCompactBelow = 520;

    explicit CacambasScreen(QWidget *parent = nullptr);
    CacambasScreen(SalesLocalDataSource dataSource, QWidget *parent = nullptr);
    ~CacambasScreen() override;

    CacambasController &controller() const { return *m_controller; }
    CacambasAlocadaExpandida &alocadaExpandida() const { return *m_alocadaExpandida; }
    bool isDesktopLayout() const { return m_desktop; }
    // The layout for a window width.
    static bool ehLayoutDesktop(int windowWidth) { return windowWidth >= kDesktopFrom; }

    QTabBar *tabBar() const { return m_tabBar; }
    TabIndexedStackBody *tabBody() const { return m_tabBody; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *alocarFab() const { return m_fab; }
    QToolButton *acoesButton() const { return m_acoes; }
    // The compact card of a figure (kAlocadas, kFinalizadas, kCadastradas);
    // null in the desktop layout.
    GradientFigureCard *compactCard(const QString &title) const;

    // The outcome messages of the screen's views, in the window's message bar.
    void showMessage(const QString &text);

    // The compact panels (a bottom sheet titled with the count at opening).
    void abrirPainelCadastradas();
    void abrirPainelAlocadas();
    void abrirPainelFinalizadas();
    // The search and the dates of the finished list, shared by its tab and
    // its panel and kept across reloads.
    CacambasFinalizadasFiltro &filtroFinalizadas();

    // The operational map over the given rows (none: the screen's map list),
    // focusing the row at indiceInicial among those with coordinates.
    void abrirMapaOperacional(std::optional<QList<QJsonObject>> itens = std::nullopt, int indiceInicial = 0);

protected:
    void rebuildTabs() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildDesktop();
    void buildCompact();
    void applyLayout();
    void render();
    void renderFigures();
    void placeFab();
    QWidget *novaAbaIndisponivel(const QString &title);
    QWidget *novaListaAlocadas();
    void abrirAlocar();
    void abrirIndisponivel(const QString &title);
    void abrirPainel(QWidget *content, const QString &title);

    CacambasController *m_controller = nullptr;
    // The route and share requests of the operational map (made at its first opening).
    std::shared_ptr<const cacambas::CacambasRotasService> m_rotas;
    // The expanded card of the "Alocadas" list, shared by the tab and the
    // panel and kept across reloads.
    CacambasAlocadaExpandida *m_alocadaExpandida = nullptr;
    bool m_desktop = true;

    QVBoxLayout *m_root = nullptr;
    QWidget *m_desktopArea = nullptr;
    QWidget *m_compactArea = nullptr;
    QProgressBar *m_progress = nullptr;

    // desktop
    QHBoxLayout *m_desktopCards = nullptr;
    QList<QPushButton *> m_desktopActions;
    QTabBar *m_tabBar = nullptr;
    QVBoxLayout *m_tabBodyHolder = nullptr;
    QPointer<TabIndexedStackBody> m_tabBody;

    // compact
    QToolButton *m_acoes = nullptr;
    QVBoxLayout *m_compactCards = nullptr;
    QList<QPointer<GradientFigureCard>> m_compactCardList;
    QPushButton *m_verAlocadas = nullptr;
    QPushButton *m_verFinalizadas = nullptr;
    QPushButton *m_fab = nullptr;

    QString m_figuresShown;  // the counts the cards were drawn with
    // The cards as built for a layout (desktop wide or narrow, compact): new
    // counts only change their values.
    QList<QPointer<GradientFigureCard>> m_figureCards;
    QString m_figuresLayout;
    CacambasFinalizadasFiltro *m_filtroFinalizadas = nullptr;
};

}  // namespace qv
