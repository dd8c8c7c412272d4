#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/state/material_search.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QValidator;

namespace qv {

class ClockTimer;
class MaterialOptionsModel;
class SalesController;

// The material field of a line form: the operator types a code or a name and a
// list of suggestions floats under the field, the local catalogue's matches at
// once and the service's answer shortly after. Enter takes the first
// suggestion (or hands the text to the form when there is none) and moves on
// to the next field; leaving for another text field with suggestions listed
// takes the first of them; leaving any other way keeps the list for half a
// second, so a click on it still counts.
class MaterialLiveTypeahead : public QWidget {
    Q_OBJECT
public:
    using SubtitleFunction = std::function<QString(const MaterialItem &material)>;

    static constexpr int kDefaultFallbackPanelHeight = 240;
    static constexpr int kMinimumPanelHeight = 120;
    static constexpr int kPanelGap = 4;
    static constexpr int kPanelBottomMargin = 8;
    static constexpr std::chrono::milliseconds kKeepOpenAfterBlur{500};

    // The list height the purchase, sale and partner forms use before their
    // field is laid out: 35 % of the window's height, at least 240.
    static int lineFormFallbackPanelHeight(int windowHeight) {
        return std::max(kDefaultFallbackPanelHeight, windowHeight * 35 / 100);
    }

    explicit MaterialLiveTypeahead(QWidget *parent = nullptr);
    ~MaterialLiveTypeahead() override;

    QLineEdit *lineEdit() const { return m_field; }
    QString text() const;
    void setText(const QString &text);
    void clear();
    void setPlaceholderText(const QString &text);
    void setValidator(const QValidator *validator);

    // The local catalogue of the immediate suggestions, prepared once per
    // catalogue: setting the same list again costs nothing.
    void setMaterials(const QList<MaterialItem> &materials);
    // Follows the operation's catalogue (SalesState.materials) from now on.
    void bindCatalogue(SalesController *controller);
    const MaterialSearchIndex &catalogueIndex() const { return m_index; }

    void setSearchFunction(MaterialSearchFunction search) { m_search = std::move(search); }
    // A second line under each suggestion; an empty text shows none.
    void setSubtitleFunction(SubtitleFunction subtitle);
    // The list's height while the field has not been laid out yet.
    void setFallbackPanelHeight(int height) { m_fallbackPanelHeight = height; }
    // Whether Enter moves the focus on to the next field (the default).
    void setMoveFocusOnSubmit(bool move) { m_moveFocusOnSubmit = move; }

    // What the list shows now.
    const QList<MaterialItem> &options() const { return m_options; }
    bool isLoading() const { return m_loading; }
    const QString &query() const { return m_query; }
    bool isPanelVisible() const;
    QFrame *panel() const { return m_panel; }
    // The most the list may grow: from under the field to the window's bottom
    // less a margin, never below 120; the fallback height while the field has
    // no size.
    int overlayMaxHeight() const;

    // Takes the first suggestion, or hands the text to the form without one.
    void confirmFirstOptionOrForward();
    void selectItem(const MaterialItem &material);

Q_SIGNALS:
    // Every edit by the operator, with the raw text.
    void textEdited(const QString &text);
    // The field was submitted without a suggestion: the form resolves the text.
    void submitted(const QString &text);
    void materialSelected(const MaterialItem &material);
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void syncPanelFromField();
    void onFocusLost();
    void requestPanelSync();
    void syncPanel();
    void placePanel();
    void ensurePanel();
    void refreshPanelContent();
    void moveFocusToNextField();
    void cancelBlurTimer();

    QLineEdit *m_field = nullptr;
    MaterialLiveSearch *m_liveSearch = nullptr;
    MaterialSearchFunction m_search;
    SubtitleFunction m_subtitle;
    MaterialSearchIndex m_index;
    QPointer<SalesController> m_boundController;
    QPointer<QWidget> m_panelHost;
    QPointer<QFrame> m_panel;
    QListView *m_list = nullptr;
    QLabel *m_status = nullptr;
    MaterialOptionsModel *m_model = nullptr;
    ClockTimer *m_blurTimer = nullptr;
    QList<MaterialItem> m_options;
    QString m_query;
    bool m_loading = false;
    bool m_keepOpen = false;
    bool m_syncQueued = false;
    bool m_moveFocusOnSubmit = true;
    int m_fallbackPanelHeight = kDefaultFallbackPanelHeight;
};

}  // namespace qv
