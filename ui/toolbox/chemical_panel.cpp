/*
 * Picks a clip for what a vessel holds or does and shows it with a title and key texts.
 * update_from asks choose_animation for a descriptor id; when that differs from current_animation,
 * load_animation unpacks the id's descriptor into title, key picture and clip, and place_keys lays
 * out the texts. The window paints what key_runs builds from key_texts, key_count and
 * key_positions, so load_animation has to run before place_keys, which uses the count and picture
 * size it sets. A double click takes the same two steps with an id from the dialog and leaves
 * current_animation alone.
 */
#include "ui/toolbox/chemical_panel.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/resources.h"
#include "ui/bars/label_fonts.h"
#include "ui/dialogs/select_animation_dlg.h"

namespace ui {

namespace {

// load_animation cuts text at fixed offsets: 0 is the loop flag, 2 to 4 the key count, 6 to 11 the
// name, 13 onwards the title. "1/001/GAS   /Gas" gives a loop, 1 key, GAS and Gas; without the
// blanks after GAS the title would be cut in the wrong place.
struct Descriptor {
    int id;
    const char* text;
};

// Loop flag, key count, resource name and title in fixed columns.
constexpr std::array<Descriptor, 9> descriptors = {{
    {205, "1/003/SOLID /Solid"},
    {207, "1/001/GAS   /Gas"},
    {208, "0/000/NONE  /No Animation Available"},
    {209, "1/001/LIQUID/Liquid"},
    {210, "1/001/FREEZE/Freezing"},
    {211, "1/001/MELT  /Melting"},
    {212, "1/001/BOIL  /Boiling"},
    {213, "1/001/CONDSE/Condensing"},
    {214, "1/001/PRECIP/Precipitation"},
}};

// The Select Animation dialog's entries, in order.
constexpr std::array<int, 8> selectable = {208, 205, 209, 207, 210, 212, 211, 213};

// Plain ints, to be compared with the phases the vessel keeps for its reactants and products.
constexpr int gas = static_cast<int>(chemistry::Phase::gas);
constexpr int liquid = static_cast<int>(chemistry::Phase::liquid);
constexpr int aqueous = static_cast<int>(chemistry::Phase::aqueous);

bool is_solid(int phase)
{
    return phase == static_cast<int>(chemistry::Phase::solid) ||
           phase == static_cast<int>(chemistry::Phase::solid_compound);
}

QString qt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The species of the mixture with the most mass, among its leading gases
// only when asked; null when none.
const chemistry::Species* heaviest(const chemistry::Stuff& stuff, bool leading_gases, double& best)
{
    // best is read as well as written: a species must weigh more than it to be found, and a tie
    // keeps the earlier one. If a first call leaves best at 50, a second call over a gas of mass
    // 0.3 returns null and best stays 50.
    const chemistry::Species* found = nullptr;
    for (const chemistry::StuffComponent& entry : stuff.entries) {
        // The scan ends at the first entry that is not a gas, so a gas listed after it is not
        // considered.
        if (leading_gases && entry.species->phase != chemistry::Phase::gas)
            break;
        const double mass = stuff.mass_of(entry.species);
        if (mass > best) {
            best = mass;
            found = entry.species;
        }
    }
    return found;
}

}  // namespace

std::string animation_descriptor(int id)
{
    for (const Descriptor& d : descriptors)
        if (d.id == id)
            return d.text;
    // load_animation takes the empty text as a sign to leave the panel as it is.
    return {};
}

// The panel's window: the animation, the title, the key picture, and the key
// texts painted beside it.
class ChemicalPanelWindow final : public QWidget {
public:
    ChemicalPanelWindow(ChemicalPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel)
    {
        setObjectName(QStringLiteral("ChemicalPanel"));
        setFont(normal_label_font());
        animation = new QLabel(this);
        animation->setObjectName(QStringLiteral("Animate1"));
        animation->setGeometry(4, 4, ChemicalPanel::animation_size, ChemicalPanel::animation_size);
        title = new QLabel(this);
        title->setGeometry(4, 4 + ChemicalPanel::animation_size, ChemicalPanel::animation_size, 16);
        key = new QLabel(this);
        key->setGeometry(4, 4 + 188, 24, 24);
        // 204 wide and 188 + 24 × 10 + 8 = 436 high, room for the full ten key rows.
        resize(ChemicalPanel::animation_size + 24, 188 + 24 * ChemicalPanel::most_keys + 8);
    }

    QLabel* animation = nullptr;
    QLabel* title = nullptr;
    QLabel* key = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        for (const PanelRun& run : panel_.key_runs()) {
            painter.setFont(run.small ? small_label_font() : normal_label_font());
            // A run's y is the top of its text while drawText wants the baseline, hence the
            // ascent. The font has to be set first, since the metrics are those of the painter's
            // current font.
            painter.drawText(QPoint(run.x, run.y + painter.fontMetrics().ascent()), qt(run.text));
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        panel_.double_click();
        QWidget::mouseDoubleClickEvent(event);
    }

private:
    ChemicalPanel& panel_;
};

// Constructor and destructor are defined here because the unique_ptr to ChemicalPanelWindow needs
// the complete class to delete it.
ChemicalPanel::ChemicalPanel() = default;

ChemicalPanel::~ChemicalPanel()
{
    // Left to themselves the members would go in reverse order, the movie before the window whose
    // label plays it; close takes the window down first.
    close();
}

bool ChemicalPanel::open(QWidget* parent)
{
    return create_panel(parent);
}

bool ChemicalPanel::create_panel(QWidget* parent)
{
    if (window_)
        return true;
    window_ = std::make_unique<ChemicalPanelWindow>(*this, parent);
    window_->show();
    // Needs window_ already set, as load_animation returns at once without a window.
    load_animation(no_animation);
    return true;
}

void ChemicalPanel::close()
{
    // No descriptor has the id 0, so the first update_from after reopening counts as a change and
    // loads its animation.
    current_animation = 0;
    window_.reset();
    movie_.reset();
}

bool ChemicalPanel::is_open() const
{
    return window_ != nullptr;
}

void ChemicalPanel::show_body(const kernel::RigidBody* body)
{
    // A null body, or one that is not a vessel, casts to null and ends as no_animation.
    update_from(dynamic_cast<const apparatus::Vessel*>(body));
}

QWidget* ChemicalPanel::window() const
{
    return window_.get();
}

QLabel* ChemicalPanel::title() const
{
    return window_ ? window_->title : nullptr;
}

QLabel* ChemicalPanel::key_picture() const
{
    return window_ ? window_->key : nullptr;
}

int ChemicalPanel::update_from(const apparatus::Vessel* vessel)
{
    const int chosen = choose_animation(vessel);
    // The same choice as last time leaves the clip running instead of restarting it, and leaves
    // one picked by hand in place.
    if (chosen == current_animation)
        return 1;
    current_animation = chosen;
    load_animation(chosen);
    place_keys();
    return 1;
}

int ChemicalPanel::choose_animation(const apparatus::Vessel* vessel)
{
    if (!vessel)
        return no_animation;
    if (vessel->equation.empty()) {
        const chemistry::Stuff* contents = vessel->give_liquid_stuff();
        if (!contents)
            return 207;
        const kernel::ContainerContents* space = vessel->give_gas();
        const chemistry::Stuff* gas_mixture = space ? space->give_stuff() : nullptr;
        if (!gas_mixture)
            return no_animation;
        // best carries over from the first search to the second, so the heaviest gas replaces the
        // contents' main species only when it outweighs it.
        double best = 0.0;
        const chemistry::Species* main = heaviest(*contents, false, best);
        if (const chemistry::Species* gas_main = heaviest(*gas_mixture, true, best))
            main = gas_main;
        if (!main)
            return no_animation;
        key_texts[0] = main->display_formula();
        const int phase = static_cast<int>(main->phase);
        if (phase == gas)
            return 207;
        if (phase == liquid)
            return 209;
        if (is_solid(phase))
            return 205;
    }
    // A vessel with no equation also arrives here when its main species is aqueous, since none of
    // the phase tests above returns for it. Only one or two species on each side are handled; with
    // 3 reactants the answer is no_animation.
    if (vessel->reactant_count < 1 || vessel->product_count < 1 || vessel->reactant_count > 2 ||
        vessel->product_count > 2)
        return no_animation;
    const std::string& r = vessel->reactant_names[0];
    const int r_phase = vessel->reactant_phases[0];
    const std::string& p = vessel->product_names[0];
    const int p_phase = vessel->product_phases[0];
    key_texts[0] = p;
    // The same name on both sides means a change of state, told by the two phases: solid to liquid
    // gives 211, liquid to gas 212. Other pairs, such as solid to gas, fall through.
    if (r == p) {
        if (r_phase == liquid && is_solid(p_phase))
            return 210;
        if (is_solid(r_phase) && p_phase == liquid)
            return 211;
        if (r_phase == liquid && p_phase == gas)
            return 212;
        if (r_phase == gas && p_phase == liquid)
            return 213;
    }
    if (vessel->reactant_count == 2 && r_phase == aqueous && vessel->reactant_phases[1] == aqueous &&
        is_solid(p_phase)) {
        key_texts[0] = r;
        key_texts[1] = vessel->reactant_names[1];
        key_texts[2] = p;
        return precipitation;
    }
    return no_animation;
}

void ChemicalPanel::load_animation(int id)
{
    const std::string descriptor = animation_descriptor(id);
    // The name column and its slash fill the first 13 characters, so anything shorter, such as the
    // empty text of an unknown id, cannot be cut up.
    if (descriptor.size() < 13 || !window_)
        return;
    const bool loop = descriptor[0] == '1';
    key_count = std::stoi(descriptor.substr(2, 3));
    std::string name = descriptor.substr(6, 6);
    // Drops the padding: "GAS   " becomes "GAS", and the resources looked up are KEYGAS and
    // AVIGAS.
    name.erase(name.find_last_not_of(' ') + 1);
    window_->title->setText(qt(descriptor.substr(13)));
    window_->key->clear();
    if (const auto picture = platform::find_resource("KMFDIB", "KEY" + name)) {
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(picture->data()), static_cast<int>(picture->size()), "BMP");
        window_->key->setPixmap(QPixmap::fromImage(image));
        window_->key->resize(image.size());
    }
    // The label lets go of the old movie before it is destroyed.
    window_->animation->setMovie(nullptr);
    movie_.reset();
    const auto clip = platform::find_resource("AVI", "AVI" + name);
    if (key_count == 0 || !clip)
        return;
    auto* buffer = new QBuffer;
    buffer->setData(reinterpret_cast<const char*>(clip->data()), static_cast<qsizetype>(clip->size()));
    buffer->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(buffer, "GIF");
    // QMovie does not own its device; as the movie's child the buffer lives as long as the movie
    // reads from it and is freed with it.
    buffer->setParent(movie_.get());
    if (!loop)
        QObject::connect(movie_.get(), &QMovie::frameChanged, movie_.get(), [movie = movie_.get()](int frame) {
            if (frame == movie->frameCount() - 1)
                movie->stop();
        });
    window_->animation->setMovie(movie_.get());
    movie_->start();
}

void ChemicalPanel::place_keys()
{
    if (!window_)
        return;
    // Texts start 4 pixels right of the key picture, 24 apart. With the initial 24 × 24 picture at
    // (4, 192) the first is at (32, 192), the second at (32, 216).
    const QRect picture = window_->key->geometry();
    for (int i = 0; i < key_count && i < most_keys; ++i)
        key_positions[static_cast<std::size_t>(i)] = {picture.right() + 1 + 4, picture.top() + 24 * i};
    window_->update();
}

std::vector<PanelRun> ChemicalPanel::key_runs() const
{
    std::vector<PanelRun> runs;
    for (int i = 0; i < key_count && i < most_keys; ++i) {
        const auto [x, y] = key_positions[static_cast<std::size_t>(i)];
        for (PanelRun& run : rich_runs(key_texts[static_cast<std::size_t>(i)], x, y, RunOffsets{}))
            runs.push_back(std::move(run));
    }
    return runs;
}

void ChemicalPanel::double_click()
{
    CSelectAnimationDlg dialog(window_.get());
    dialog.choice = chosen_index;
    if (dialog.exec() != QDialog::Accepted)
        return;
    chosen_index = dialog.choice;
    // The dialog's choice is an index into selectable, so 1 gives 205, the solid. A value outside
    // the list is used as the id itself.
    const int id = chosen_index >= 0 && chosen_index < static_cast<int>(selectable.size())
                       ? selectable[static_cast<std::size_t>(chosen_index)]
                       : chosen_index;
    load_animation(id);
    if (id != no_animation)
        key_texts[0] = "Molecule";
    place_keys();
}

}  // namespace ui
