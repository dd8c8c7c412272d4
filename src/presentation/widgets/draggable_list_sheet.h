#pragma once

// A list in a modal bottom sheet over the window (QuarvBottomSheet: rounded
// top corners, a grab bar, inside the safe area), with a title row and its
// close button (tooltip "Fechar") over the content the caller gives, such as
// a search field over a list. It opens at a share of the available height
// and can be dragged down to a smaller share; below that it closes, as does a
// tap above it or the close button.
//
// Opened from a ListSheetHandle (list_sheet_handle.h) by the stock screen,
// the orders screen's loyalty, supplier behaviour and client gains tabs, and
// later the dumpster, supplies and finance sheets.
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QToolButton;

namespace qv {

class QuarvBottomSheet;

struct DraggableListSheetOptions {
    // Empty: no title row (the grab bar sits right over the content).
    QString title;
    // Shares of the available height: where the sheet opens and how far down
    // a drag may shrink it (0 < minExtent <= openExtent <= 1).
    qreal openExtent = 1.0;
    qreal minExtent = 0.5;
};

// What goes inside the bottom sheet: the title row over the content.
class DraggableListSheet : public QWidget {
    Q_OBJECT
public:
    // Takes the content over.
    DraggableListSheet(QWidget *content, const DraggableListSheetOptions &options, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Null without a title.
    QLabel *titleLabel() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }
    // The bottom sheet around it, once shown (for its extent); else null.
    QuarvBottomSheet *bottomSheet() const;

    // Closes the sheet it shows in.
    void close();

private:
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
};

// Opens the content (taken over) in a draggable list sheet over the context's
// window and completes when the sheet closes. `opened`, when given, receives
// the sheet as it shows, so that the caller can refresh its content while it
// is open (hold it in a QPointer: it is gone once the sheet closes).
QCoro::Task<void> showDraggableListSheet(QWidget *context, QWidget *content, DraggableListSheetOptions options = {},
                                         std::function<void(DraggableListSheet *)> opened = {});

}  // namespace qv
