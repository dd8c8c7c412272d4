#pragma once

#include "domain/entities/pesagem_camera_operacional.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QStackedLayout;
class QToolButton;

namespace qv {

// One camera of the truck weighing screen's 2 by 2 grid: a rounded box, cyan
// and thicker for the camera of the ticket's current step, holding either a
// small progress indicator (while the live views are not started) or the
// camera's live view. Its label and a "Capturar foto" button run along the
// bottom edge; a tap anywhere else asks for the enlarged view.
class PesagemCameraMiniatura : public QFrame {
    Q_OBJECT
public:
    static constexpr qreal kProporcao = 1.45;  // width : height
    static constexpr qreal kAlturaReserva = 120;
    static inline const QColor kCorDestaque = QColor(0xFF00E5FF);

    explicit PesagemCameraMiniatura(PesagemCameraOperacional camera, QWidget *parent = nullptr);
    ~PesagemCameraMiniatura() override;

    PesagemCameraOperacional camera() const { return m_camera; }

    bool destacada() const { return m_destacada; }
    void setDestacada(bool destacada);

    // The live view with these parameters, identified by chave: the view
    // running under the same key is kept, any other is released and a new
    // one created. None releases the view and shows the progress indicator.
    void setStream(std::optional<DvrStreamViewParams> params, const QString &chave = {});
    DvrStreamView *view() const { return m_view; }
    QString chave() const { return m_chave; }
    QToolButton *botaoCapturar() const { return m_capturar; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void capturarPedido();
    void expandirPedido();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void posicionarRodape();
    void aplicarBorda();

    PesagemCameraOperacional m_camera;
    bool m_destacada = false;
    bool m_pressionada = false;
    QString m_chave;

    QStackedLayout *m_pilha = nullptr;
    QWidget *m_carregando = nullptr;
    QProgressBar *m_progresso = nullptr;
    QPointer<DvrStreamView> m_view;
    QWidget *m_rodape = nullptr;
    QLabel *m_rotulo = nullptr;
    QToolButton *m_capturar = nullptr;
};

}  // namespace qv
