#pragma once

#include "presentation/widgets/dialog/quarv_screen_metrics.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QToolButton;

namespace qv {

// One camera of the truck weighing screen enlarged: its own live view of the
// channel filling a black box, with a close button in the top right corner.
// Over a window wider than 768 the box keeps 16 from the window's edges at
// 16:9 and a click outside it closes it; at 768 or less it covers the whole
// window. The view belongs to the dialog and goes with it; the thumbnail's
// view plays on meanwhile.
class PesagemCameraAmpliadaDialog : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kLarguraCompacta = 768;
    static constexpr int kMargem = 16;
    static constexpr int kMargemFechar = 8;

    PesagemCameraAmpliadaDialog(DvrStreamViewParams params, bool telaCheia, QWidget *parent = nullptr);

    bool telaCheia() const { return m_telaCheia; }
    DvrStreamView *view() const { return m_view; }
    QToolButton *botaoFechar() const { return m_fechar; }

    // Stops and drops the live view now (the dialog closes after).
    void liberarView();

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_telaCheia = false;
    int m_alturaTela = 0;
    QPointer<DvrStreamView> m_view;
    QToolButton *m_fechar = nullptr;
};

// Opens the enlarged camera over the window of context and completes when it
// is closed. The dialog goes, with its player, when context is destroyed.
QCoro::Task<> mostrarCameraAmpliada(QWidget *context, DvrStreamViewParams params);

}  // namespace qv
