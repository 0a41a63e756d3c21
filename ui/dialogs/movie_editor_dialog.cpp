#include "ui/dialogs/movie_editor_dialog.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>

#include "ui/bars/readout_combo.h"
#include "ui/dialogs/movie_editor_host.h"
#include "ui/document/movie_message.h"

namespace ui {

namespace {

// The buttons stand in one row, a picture's width and a small gap apart.
constexpr int button_step = 24;
constexpr int margin = 6;
constexpr int edit_width = 200;
constexpr int edit_height = 160;
constexpr int dialog_width = edit_width + 2 * margin;
constexpr int row_top = margin + edit_height + margin;
constexpr int row_width = 6 * button_step + 20;
constexpr int row_left = (dialog_width - row_width) / 2;

// A button picture drawn with the transparent key: where it is empty, the
// button's own face and bevel show, so that a pushed button looks pushed.
QPixmap face_picture(const char* name)
{
    QPixmap picture = bitmap_pixmap(name);
    const QImage image = picture.toImage();
    picture.setMask(picture.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return picture;
}

void dress_button(QPushButton& button, const char* name, const char* picture, int step)
{
    button.setObjectName(QString::fromLatin1(name));
    const QPixmap face = face_picture(picture);
    button.setIcon(QIcon(face));
    button.setIconSize(face.size());
    button.setFixedSize(face.size());
    button.setAutoDefault(false);
    button.move(row_left + step * button_step, row_top);
}

}  // namespace

LatchButton::LatchButton(MovieEditorDialog& dialog, QWidget& text_box)
    : QPushButton(&dialog), dialog_(dialog), text_box_(text_box)
{
    setCheckable(true);
    text_box_.installEventFilter(this);
    connect(this, &QPushButton::clicked, this, &LatchButton::on_click);
}

void LatchButton::set_latched(int flag)
{
    latched = flag ? 1 : 0;
    setChecked(latched != 0);
}

void LatchButton::on_click()
{
    if (suppress_toggle) {
        suppress_toggle = 0;
        setChecked(true);
        return;
    }
    set_latched(!latched);
    dialog_.set_show(latched);
}

void LatchButton::focusOutEvent(QFocusEvent* event)
{
    if (latched)
        suppress_toggle = 1;
    QPushButton::focusOutEvent(event);
}

bool LatchButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &text_box_ && event->type() == QEvent::MouseButtonPress && latched)
        suppress_toggle = 1;
    return QPushButton::eventFilter(watched, event);
}

MovieEditorDialog::MovieEditorDialog(MovieEditorHost& host, QWidget* parent)
    : QDialog(parent), host_(host), edit_(new QPlainTextEdit(this)), annotate_(new LatchButton(*this, *edit_->viewport()))
{
    setObjectName(QStringLiteral("edit_recording"));
    setWindowTitle(QStringLiteral("Edit Recording"));
    setFixedSize(dialog_width, row_top + 20 + margin);

    edit_->setObjectName(QStringLiteral("annotation_text"));
    edit_->setGeometry(margin, margin, edit_width, edit_height);
    edit_->setEnabled(false);

    connect(add_button("rewind", "movie_rewind_bmp.bmp", 0), &QPushButton::clicked, this, [this] {
        host_.rewind_movie();
        refresh();
    });
    connect(add_button("play", "movie_play_bmp.bmp", 1), &QPushButton::clicked, this, [this] {
        take_data();
        done(MovieEditorHost::play_result);
    });
    connect(add_button("record", "movie_record_bmp.bmp", 2), &QPushButton::clicked, this, [this] {
        take_data();
        done(MovieEditorHost::record_result);
    });
    connect(add_button("stop", "movie_stop_bmp.bmp", 3), &QPushButton::clicked, this, &QDialog::reject);
    connect(add_button("wind_to_end", "movie_wind_bmp.bmp", 4), &QPushButton::clicked, this, [this] {
        host_.wind_to_end();
        refresh();
    });
    dress_button(*annotate_, "annotate", "movie_annotate_bmp.bmp", 5);
    connect(add_button("save", "movie_save_bmp.bmp", 6), &QPushButton::clicked, this,
            [this] { host_.save_movie_document(); });

    refresh();
    // A drag that was under way when the movie stopped must not hold on to
    // the mouse while the dialog runs.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

QPushButton* MovieEditorDialog::add_button(const char* name, const char* picture, int step)
{
    auto* button = new QPushButton(this);
    dress_button(*button, name, picture, step);
    return button;
}

void MovieEditorDialog::refresh()
{
    show = 0;
    text.clear();
    if (const CAnnotationMsg* annotation = host_.annotation_at_cursor()) {
        show = annotation->show;
        text = QString::fromStdString(annotation->text);
        const QPoint corner(annotation->x, annotation->y);
        const QWidget* frame = host_.movie_frame();
        move(frame ? frame->mapToGlobal(corner) : corner);
    } else {
        centre_on_frame();
    }
    annotate_->set_latched(show);
    edit_->setEnabled(show != 0);
    edit_->setPlainText(text);
}

void MovieEditorDialog::set_show(int flag)
{
    show = flag;
    edit_->setEnabled(flag != 0);
    if (flag)
        edit_->setFocus();
}

void MovieEditorDialog::take_data()
{
    text = edit_->toPlainText();
    const QWidget* frame = host_.movie_frame();
    const QPoint corner = frame ? frame->mapFromGlobal(pos()) : pos();
    host_.annotate(text.toStdString(), corner.x(), corner.y(), static_cast<std::uint16_t>(show));
}

void MovieEditorDialog::centre_on_frame()
{
    const QWidget* frame = host_.movie_frame();
    QRect area;
    if (frame)
        area = QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace ui
