#pragma once

#include "domain/permission_codes.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace qv {

class ClockTimer;

class QuickNotesButton;
class QuickNotesPanel;

// Wraps the shell's page content with a floating note: a round button in the
// bottom-right corner opens a small panel with a free-text note (and, for users
// who manage supplies, the quick protective-equipment delivery). The panel
// closes by itself 5 s after the note loses the focus unless it is pinned.
class QuickNotesOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAutoCollapseMs = 5000;
    static constexpr QLatin1StringView kSuppliesRight = permission::kSuprimentosGerenciar;

    explicit QuickNotesOverlay(QWidget *content, QWidget *parent = nullptr);
    ~QuickNotesOverlay() override;

    QWidget *content() const { return m_content; }
    bool isLoaded() const { return m_loaded; }
    bool isOpen() const { return m_open; }
    bool isPinned() const { return m_pinned; }
    int selectedTab() const { return m_tab; }
    bool epiTabShown() const;
    bool isAutoCollapseScheduled() const;

    QPlainTextEdit *noteField() const { return m_field; }
    QAbstractButton *toggleButton() const;
    // Where the round button rests, in the overlay's coordinates: its box in
    // the bottom-right corner (shadow included), shown or not.
    QRect buttonCorner() const;
    // Where the round button is now: its corner, unless a text of the content
    // lies there; then the first place clear of text to the corner's left
    // along the bottom, else above it along the right edge (the corner when
    // none is clear). Looked at again as the content's widgets show, hide,
    // move or resize, and a few times a second while the button shows.
    QRect buttonPlace() const;
    // Whether a visible text of the content (a label, a button, a field) lies
    // in the overlay's rectangle.
    bool contentTextIn(const QRect &area) const;
    // The part of the widget's own rectangle that the round button of the
    // overlay it lies under takes, with a gap of 8 around the button; empty
    // when it lies under none or clear of the button. Screens keep what they
    // show out of it.
    static QRect buttonCornerIn(const QWidget *widget);
    // Puts a screen's floating button (at least 48 high) in the bottom right
    // corner of host, 16 from its edges, to the left of the quick-notes
    // button when that takes the corner.
    static void placeCornerButton(QWidget *host, QWidget *button);
    QWidget *panel() const;
    // Whether the button shows the dot of a non-blank note.
    bool showsNoteDot() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> carregarPreferencias();
    void buildBotao();
    void buildPainel();
    QWidget *buildConteudoAnotacoes();
    void refresh();
    void layoutOverlay();
    void placeButton();

    void abrirPainel();
    QCoro::Task<> fecharPainel();
    QCoro::Task<> salvarEFechar();
    QCoro::Task<> alternarFixar();
    void selecionarAba(int tab);
    void onTextChanged();
    void syncAutoCollapse();
    void reagendarAutoCollapse();
    void onAutoCollapseTimeout();
    void focusNoteAfterFrame();
    void saveInBackground();

    QWidget *m_content = nullptr;
    bool m_loaded = false;
    bool m_open = false;
    bool m_pinned = false;
    bool m_hovered = false;
    int m_tab = 0;
    ClockTimer *m_autoCollapse = nullptr;
    QTimer *m_placeWatch = nullptr;
    bool m_placeQueued = false;

    QuickNotesButton *m_button = nullptr;
    QuickNotesPanel *m_panel = nullptr;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_headerTitle = nullptr;
    QWidget *m_tabChoice = nullptr;
    QToolButton *m_notesSegment = nullptr;
    QToolButton *m_epiSegment = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_epiBody = nullptr;
    QWidget *m_epiPanel = nullptr;
    QPushButton *m_epiClose = nullptr;
    QPlainTextEdit *m_field = nullptr;
    QPushButton *m_pinButton = nullptr;
};

}  // namespace qv
