#pragma once

#include "presentation/widgets/input/typeahead_options_model.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QValidator;

namespace qv {

class ClockTimer;

// A text field with a list of options floating under it, on the window, while
// the operator types: the options come from a TypeaheadOptionsModel, asked on
// every edit. A choice (Enter, a row taken with the mouse, or leaving for
// another text field, as the behaviour says) puts the option's text into the
// field, closes the list and emits chosen(); the model tells which option it
// was. After the field lost the focus the list stays up for a moment, so a
// press on it still counts. The list hangs under the field, as wide as it,
// and grows down to the window's bottom less a margin, never below 120 pixels.
class TypeaheadField : public QWidget {
    Q_OBJECT
public:
    struct Behaviour {
        // Enter takes the first option listed and hands the text out through
        // submitted() only without one; false always hands the text out.
        bool enterTakesFirstOption = true;
        // After Enter the focus moves on to the next field of the window.
        bool moveFocusOnSubmit = true;
        // Leaving for another text field while options are listed takes the
        // first of them.
        bool leavingTakesFirstOption = true;
        // How long the list outlives the focus.
        std::chrono::milliseconds keepOpenAfterBlur{500};
        // A press on a row takes it, before the release; else a click does.
        bool pickOnPress = false;
    };

    struct Look {
        // The panel's object name, which its style sheet names.
        QString panelName;
        QString panelStyleSheet;
        QString listName;
        // A styled frame and a drop shadow around the list.
        bool raised = true;
        // Every row one height with room for a two-line subtitle, no row
        // selected, scrolled by pixels, and the list at its full height
        // however few rows it holds: for long lists, painted only on screen.
        // Else each row is as high as its texts need, the subtitle on one
        // line, and the list as high as its rows.
        bool uniformRows = false;
    };

    static constexpr int kDefaultFallbackPanelHeight = 240;
    static constexpr int kMinimumPanelHeight = 120;
    static constexpr int kPanelGap = 4;
    static constexpr int kPanelBottomMargin = 8;
    static constexpr QSize kUnsizedField{200, 56};

    TypeaheadField(Behaviour behaviour, Look look, QWidget *parent = nullptr);
    ~TypeaheadField() override;

    // The options; the field does not own the model.
    void setModel(TypeaheadOptionsModel *model);
    TypeaheadOptionsModel *model() const { return m_model; }

    QLineEdit *lineEdit() const { return m_field; }
    QString text() const;
    void setText(const QString &text);
    void clear();
    void setPlaceholderText(const QString &text);
    void setValidator(const QValidator *validator);

    void setMoveFocusOnSubmit(bool move) { m_behaviour.moveFocusOnSubmit = move; }
    // The list's height while the field has not been laid out yet.
    void setFallbackPanelHeight(int height) { m_fallbackPanelHeight = height; }
    // The most the list may be high; none lets it reach the window's bottom.
    void setPanelHeightLimit(std::optional<int> height) { m_panelHeightLimit = height; }
    const std::optional<int> &panelHeightLimit() const { return m_panelHeightLimit; }

    // The trimmed text the options answer; empty once a choice settled it.
    const QString &query() const { return m_query; }
    bool isPanelVisible() const;
    QFrame *panel() const { return m_panel; }
    QListView *optionsList() const { return m_panel ? m_list : nullptr; }
    // The most the list may grow: from under the field to the window's bottom
    // less a margin, within the limit, never below 120; while the field has no
    // size, the limit or else the fallback height.
    int overlayMaxHeight() const;

    // Takes the first option, or hands the text out without one.
    void confirmFirstOptionOrForward();
    // Takes the option at row of the model.
    void chooseRow(int row);
    // A choice made, listed or not: closes the list, forgets the query, shows
    // the text with the cursor at its end and emits chosen().
    void acceptChoice(const QString &fieldText);

Q_SIGNALS:
    // Every edit by the operator, with the raw text.
    void textEdited(const QString &text);
    // Enter without an option taken: the owner resolves the text.
    void submitted(const QString &text);
    // An option was chosen; the model holds it.
    void chosen();
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void syncPanelFromField();
    void onFocusLost();
    bool shouldShowPanel() const;
    void requestPanelSync();
    void syncPanel();
    void ensurePanel();
    void refreshPanelContent();
    void placePanel();
    void moveFocusToNextField();

    Behaviour m_behaviour;
    Look m_look;
    QLineEdit *m_field = nullptr;
    QPointer<TypeaheadOptionsModel> m_model;
    ClockTimer *m_blurTimer = nullptr;
    QPointer<QWidget> m_panelHost;
    QPointer<QFrame> m_panel;
    QListView *m_list = nullptr;
    QLabel *m_status = nullptr;
    QString m_query;
    bool m_keepOpen = false;
    bool m_syncQueued = false;
    int m_fallbackPanelHeight = kDefaultFallbackPanelHeight;
    std::optional<int> m_panelHeightLimit;
};

}  // namespace qv
