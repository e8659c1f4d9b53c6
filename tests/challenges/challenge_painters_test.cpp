#include "challenges/challenge_environment_painter.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_targets_painter.h"
#include "sport_scenes/sport_targets_painter.h"

#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velkor {
namespace {

const QSizeF sceneSize(1920, 1080);

std::unique_ptr<ChallengeModel> startedChallenge(ChallengeKind kind, ChallengeSettings settings = {})
{
    auto model = std::make_unique<ChallengeModel>(kind, settings, 11);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    return model;
}

void advanceTo(ChallengeModel &model, double t)
{
    while (model.elapsed() < t - 1e-9 && !model.completedAt())
        model.advance(sceneSize, std::min(1.0 / 60, t - model.elapsed()));
}

QImage targets(const ChallengeModel &model)
{
    QImage image(sceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ChallengeTargetsPainter(model).paint(painter, sceneSize);
    return image;
}

QImage over(const QImage &layer)
{
    QImage image(layer.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 52, 44));
    QPainter painter(&image);
    painter.drawImage(0, 0, layer);
    return image;
}

bool empty(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                return false;
        }
    }
    return true;
}

int alphaAt(const QImage &image, QPointF point)
{
    return qAlpha(image.pixel(point.toPoint()));
}

// The unit figures of the painters at full HD.
TEST(ChallengeTargetsPainter, unitsAtFullHd)
{
    ChallengeModel model(ChallengeKind::field, {}, 1);
    EXPECT_NEAR(model.radius(sceneSize), 39.96, 1e-9);
    EXPECT_NEAR(std::min(sceneSize.width(), sceneSize.height()) / 900, 1.2, 1e-12);
}

TEST(ChallengeTargetsPainter, halfWayThroughATravelNeitherStationIsDrawn)
{
    auto model = startedChallenge(ChallengeKind::field);
    for (int k = 0; k < 3; ++k)
        model->shoot(model->center(k, sceneSize), sceneSize);
    ASSERT_TRUE(model->travelling());
    advanceTo(*model, model->elapsed() + 1.5);
    ASSERT_NEAR(model->travelProgress(), 0.5, 1e-9);
    EXPECT_TRUE(empty(targets(*model)));

    advanceTo(*model, model->elapsed() + 0.75); // three quarters: the IPSC station slides in
    const QImage incoming = targets(*model);
    EXPECT_FALSE(empty(incoming));
    test::saveScreenshot(over(incoming), QStringLiteral("challenge_field_travel_targets"));
}

TEST(ChallengeTargetsPainter, hitPlatesComeToRestAtTheirLyingHeight)
{
    struct Case {
        ChallengeKind kind;
        double rest;   // seconds after the hit from which the plate lies still
        double moving; // a time before that, while it is still falling
    };
    for (const Case c : {Case{ChallengeKind::cascade, 0.414, 0.40}, Case{ChallengeKind::field, 0.55, 0.5}}) {
        SCOPED_TRACE(int(c.kind));
        ChallengeSettings settings;
        settings.random = false;
        auto model = startedChallenge(c.kind, settings);
        advanceTo(*model, 0.5);
        const QPointF centre = model->center(0, sceneSize);
        ASSERT_EQ(model->shoot(centre, sceneSize), 0);
        // Off the post: a point of the standing plate above its centre.
        const QPointF probe = centre + QPointF(0.6, -0.3) * model->radius(sceneSize);
        const QImage standing = targets(*model);
        EXPECT_EQ(alphaAt(standing, probe), 255);
        const double hitAt = model->elapsed();
        advanceTo(*model, hitAt + c.moving);
        const QImage falling = targets(*model);
        advanceTo(*model, hitAt + c.rest);
        const QImage resting = targets(*model);
        advanceTo(*model, hitAt + c.rest + 0.3);
        const QImage later = targets(*model);
        EXPECT_NE(falling, resting);
        // The plate lies at its fraction of the height (8 % or 10 %) and stays there; its upper part is clear.
        const QRect plateBox = QRectF(centre - QPointF(45, 45), QSizeF(90, 90)).toRect();
        EXPECT_EQ(resting.copy(plateBox), later.copy(plateBox));
        EXPECT_EQ(alphaAt(resting, probe), 0);
    }
}

TEST(ChallengeTargetsPainter, theLitMemoryPanelIsCyan)
{
    auto model = startedChallenge(ChallengeKind::memory);
    advanceTo(*model, 0.7);
    ASSERT_TRUE(model->highlighted());
    const int lit = *model->highlighted();
    const QImage image = over(targets(*model));
    // Beside the number, on the plate.
    const QPointF beside(0.5 * model->radius(sceneSize), 0.45 * model->radius(sceneSize));
    const QRgb glow = image.pixel((model->center(lit, sceneSize) + beside).toPoint());
    EXPECT_GT(qGreen(glow), qRed(glow) + 40);
    EXPECT_GT(qBlue(glow), qRed(glow) + 40);
    const QRgb plain = image.pixel((model->center(lit == 0 ? 1 : 0, sceneSize) + beside).toPoint());
    EXPECT_LT(std::abs(qBlue(plain) - qRed(plain)), 40);
    test::saveScreenshot(image, QStringLiteral("challenge_memory_lit_targets"));
}

TEST(ChallengeTargetsPainter, whatIsDrawnAtEachCentreAgreesWithTheHitTest)
{
    // field: station 1 (the papers) and station 2 (swaying plates); cascade: one plate up, five lying;
    // memory: the answer phase.
    auto field = startedChallenge(ChallengeKind::field);
    for (int k = 0; k < 3; ++k)
        field->shoot(field->center(k, sceneSize), sceneSize);
    advanceTo(*field, field->elapsed() + 3);
    auto fieldLast = startedChallenge(ChallengeKind::field);
    fieldLast->advance(sceneSize, 30 + 3 + 30 + 3.7);
    auto cascade = startedChallenge(ChallengeKind::cascade);
    advanceTo(*cascade, 0.5);
    auto memory = startedChallenge(ChallengeKind::memory);
    advanceTo(*memory, 7);
    for (const ChallengeModel *model : {field.get(), fieldLast.get(), cascade.get(), memory.get()}) {
        SCOPED_TRACE(int(model->kind()) * 10 + model->station());
        const QImage image = targets(*model);
        int hittable = 0;
        for (int i = 0; i < (model->kind() == ChallengeKind::field ? 9 : 6); ++i) {
            const QPointF centre = model->center(i, sceneSize);
            const bool takes = model->targetAt(centre, sceneSize) == i;
            hittable += takes ? 1 : 0;
            if (takes)
                EXPECT_EQ(alphaAt(image, centre), 255) << i;
            if (model->kind() == ChallengeKind::cascade && !takes)
                EXPECT_EQ(alphaAt(image, centre), 0) << i; // lying plates: their centre is clear
        }
        EXPECT_EQ(hittable, model->kind() == ChallengeKind::cascade ? 1 : model->kind() == ChallengeKind::field ? 3 : 6);
    }
}

TEST(ChallengeTargetsPainter, twoPaintsOfTheSameStateAreByteIdentical)
{
    auto field = startedChallenge(ChallengeKind::field);
    field->shoot(field->center(1, sceneSize), sceneSize);
    advanceTo(*field, 0.3);
    auto cascade = startedChallenge(ChallengeKind::cascade);
    advanceTo(*cascade, 0.5);
    cascade->shoot(cascade->center(cascade->order()[0], sceneSize), sceneSize);
    advanceTo(*cascade, 1.0); // the bead runs along the cable
    auto memory = startedChallenge(ChallengeKind::memory);
    advanceTo(*memory, 2.0);
    for (const ChallengeModel *model : {field.get(), cascade.get(), memory.get()}) {
        ChallengeTargetsPainter painter(*model);
        QImage first(sceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        first.fill(Qt::transparent);
        QImage second = first;
        {
            QPainter p(&first);
            painter.paint(p, sceneSize);
        }
        {
            QPainter p(&second);
            painter.paint(p, sceneSize);
        }
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, targets(*model));
    }
    test::saveScreenshot(over(targets(*cascade)), QStringLiteral("challenge_cascade_targets"));
}

// The point `along` (0..1) of the cable's length on the cubic from `from` to `to` with both control points at
// `sag`, measured on a fine polyline of the curve: the cable the cascade's bead runs on, known independently of
// the painter.
QPointF pointByLength(QPointF from, QPointF to, double sag, double along)
{
    const auto at = [&](double u) {
        const double v = 1 - u;
        const QPointF c1(from.x(), sag);
        const QPointF c2(to.x(), sag);
        return v * v * v * from + 3 * v * v * u * c1 + 3 * v * u * u * c2 + u * u * u * to;
    };
    constexpr int steps = 20000;
    std::vector<double> lengths{0};
    QPointF last = from;
    for (int k = 1; k <= steps; ++k) {
        const QPointF next = at(double(k) / steps);
        lengths.push_back(lengths.back() + std::hypot(next.x() - last.x(), next.y() - last.y()));
        last = next;
    }
    const double wanted = along * lengths.back();
    const auto k = std::size_t(std::lower_bound(lengths.begin(), lengths.end(), wanted) - lengths.begin());
    if (k == 0)
        return from;
    const double share = (wanted - lengths[k - 1]) / (lengths[k] - lengths[k - 1]);
    return at((double(k - 1) + share) / steps);
}

// The bead runs at its share of the cable's length: evenly along the sagging cable, not by the curve's parameter
// (which hurries over the steep ends and lingers at the bottom), on every cable at two sizes.
TEST(ChallengeTargetsPainter, theBeadRunsByTheCablesLength)
{
    auto model = startedChallenge(ChallengeKind::cascade);
    for (const QSizeF size : {sceneSize, QSizeF(1280, 720)}) {
        const double r = model->radius(size);
        for (std::size_t j = 0; j + 1 < model->order().size(); ++j) {
            const QPointF from = model->center(model->order()[j], size) + QPointF(0, r);
            const QPointF to = model->center(model->order()[j + 1], size) + QPointF(0, r);
            for (const double along : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
                SCOPED_TRACE(std::to_string(int(size.width())) + " wide, cable " + std::to_string(j) + " at "
                             + std::to_string(along));
                const QPointF expected = pointByLength(from, to, 0.79 * size.height(), along);
                const QPointF bead = ChallengeTargetsPainter::beadPoint(*model, size, j, along);
                EXPECT_NEAR(bead.x(), expected.x(), 0.3);
                EXPECT_NEAR(bead.y(), expected.y(), 0.3);
            }
        }
    }

    // Drawn there: a fifth of the way along the first cable, where the curve's parameter would put it a bead's
    // width and more further on.
    advanceTo(*model, 0.5);
    const int first = model->order()[0];
    ASSERT_EQ(model->shoot(model->center(first, sceneSize), sceneSize), first);
    const double along = 0.2;
    advanceTo(*model, model->elapsed() + along * (model->settings().release + ChallengeModel::plateFall));
    const double r = model->radius(sceneSize);
    const QPointF from = model->center(first, sceneSize) + QPointF(0, r);
    const QPointF to = model->center(model->order()[1], sceneSize) + QPointF(0, r);
    const QPointF byLength = pointByLength(from, to, 0.79 * sceneSize.height(), along);
    QPainterPath cable(from);
    cable.cubicTo(QPointF(from.x(), 0.79 * sceneSize.height()), QPointF(to.x(), 0.79 * sceneSize.height()), to);
    const QPointF byParameter = cable.pointAtPercent(along);
    const double a = sceneSize.height() / 900;
    ASSERT_GT(std::hypot(byLength.x() - byParameter.x(), byLength.y() - byParameter.y()), 8 * a)
        << "the two readings lie apart";
    const QImage image = targets(*model);
    const auto isBead = [&](QPointF at) {
        const QColor c = QColor::fromRgba(image.pixel(at.toPoint()));
        return c.alpha() == 255 && std::abs(c.red() - 0xF2) < 12 && std::abs(c.green() - 0xC1) < 12
            && std::abs(c.blue() - 0x4E) < 12;
    };
    EXPECT_TRUE(isBead(byLength));
    EXPECT_FALSE(isBead(byParameter));
    test::saveScreenshot(over(image).copy(QRectF(from, to).normalized().adjusted(-40, -40, 40, 120).toRect()),
                         QStringLiteral("challenge_cascade_bead"));
}

// The host leaves the layer as it is at rest only while nothing of it moves on the clock itself: a hit plate
// folds (field) or falls (cascade) on it for a moment after the hit.
TEST(ChallengeTargetsPainter, followsTheRunTimeOnlyWhileNoHitPlateFoldsOrFalls)
{
    for (const ChallengeKind kind : {ChallengeKind::field, ChallengeKind::cascade}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto model = startedChallenge(kind);
        advanceTo(*model, 0.5);
        const ChallengeTargetsPainter painter(*model);
        EXPECT_TRUE(painter.followsRunTimeOnly()) << "running";
        const int plate = kind == ChallengeKind::cascade ? model->order()[0] : 1;
        ASSERT_EQ(model->shoot(model->center(plate, sceneSize), sceneSize), plate);
        model->advance(sceneSize, 0.1);
        EXPECT_FALSE(painter.followsRunTimeOnly()) << "the hit plate moves";
        advanceTo(*model, model->elapsed() + 1.0);
        EXPECT_TRUE(painter.followsRunTimeOnly()) << "it has come to rest";
    }
}

// A plate is copied from a picture of its own: the copy gives the pixels of the steel painted in place, wherever
// the plate stands within a pixel. Checked on the upper halves of the first station's plates, where nothing lies
// under them.
TEST(ChallengeTargetsPainter, platesCopiedFromTheirPicturesAreTheSteelPaintedInPlace)
{
    for (const QSizeF size : {sceneSize, QSizeF(1280, 720), QSizeF(1111, 629)}) {
        SCOPED_TRACE(size.width());
        auto model = startedChallenge(ChallengeKind::field);
        ChallengeTargetsPainter painter(*model);
        for (int paint = 0; paint < 2; ++paint) {
            QImage drawn(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            {
                QPainter p(&drawn);
                p.setRenderHint(QPainter::Antialiasing);
                painter.paint(p, size);
            }
            const double r = model->radius(size);
            for (int i = 0; i < 3; ++i) {
                const QPointF at = model->center(i, size);
                QPainterPath outline;
                outline.addEllipse(at, r, r);
                QImage steel(size.toSize(), QImage::Format_ARGB32_Premultiplied);
                steel.fill(Qt::transparent);
                {
                    QPainter p(&steel);
                    p.setRenderHint(QPainter::Antialiasing);
                    ChallengeTargetsPainter::materials().steel(p, outline);
                }
                const QRect upper = QRectF(QPointF(at.x() - r - 6, at.y() - r - 6), QPointF(at.x() + r + 6, at.y() - 0.3 * r))
                                        .toAlignedRect();
                EXPECT_EQ(drawn.copy(upper), steel.copy(upper)) << "plate " << i << ", paint " << paint;
            }
        }
    }
}

// The host repaints (and recolours) only where the targets painter says it draws: a pixel drawn outside would be
// left stale on the projector. Each challenge runs at two sizes, every third moment a shot at the first target
// that takes one: the field through its three stations and the travels between them (papers with their ticks,
// the moving plates), the cascade's plates rising and falling with the bead on its cable, the memory's light show
// and answers.
TEST(ChallengeTargetsPainter, everyChallengeDrawsOnlyWhereItSaysItDraws)
{
    for (const ChallengeKind kind : {ChallengeKind::field, ChallengeKind::cascade, ChallengeKind::memory}) {
        for (const QSizeF size : {sceneSize, QSizeF(1280, 720)}) {
            SCOPED_TRACE(std::to_string(int(kind)) + ", " + std::to_string(int(size.width())) + " wide");
            auto model = startedChallenge(kind);
            ChallengeTargetsPainter painter(*model);
            bool travelled = false;
            for (int moment = 0; moment < 36 && !model->completedAt(); ++moment) {
                if (moment % 3 == 0) {
                    for (int i = 0; i < (kind == ChallengeKind::field ? 9 : 6); ++i) {
                        if (model->available(i)) {
                            model->shoot(model->center(i, size), size);
                            break;
                        }
                    }
                }
                travelled = travelled || model->travelling();
                QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing);
                    painter.paint(p, size);
                }
                const std::optional<QRegion> area = painter.paintedArea(size);
                ASSERT_TRUE(area.has_value());
                EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * size.width() * size.height()))
                    << "a part of the screen, not all";
                EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "at " << model->elapsed() << " s, station "
                                                        << model->station();
                for (int frame = 0; frame < 27; ++frame)
                    model->advance(size, 1.0 / 60);
            }
            if (kind == ChallengeKind::field)
                EXPECT_TRUE(travelled && model->station() == 2) << "every station and a travel were seen";
        }
    }
}

// What stands still (the cascade's rail with its posts, feet, pivots and numbers, the field stations' stands) is
// kept as a picture: a painter kept through a run shows what a new one shows, through the field's stations and
// travels and the cascade's falls, at one size then another and back, and after the targets grew.
TEST(ChallengeTargetsPainter, aPainterKeptThroughARunShowsWhatANewOneShows)
{
    const auto paintOf = [](ChallengeTargetsPainter &painter, QSizeF size) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        painter.paint(p, size);
        return image;
    };
    for (const ChallengeKind kind : {ChallengeKind::field, ChallengeKind::cascade}) {
        SCOPED_TRACE(int(kind));
        auto model = startedChallenge(kind);
        ChallengeTargetsPainter kept(*model);
        std::set<int> stations;
        for (int moment = 0; moment < 40 && !model->completedAt(); ++moment) {
            const QSizeF size = (moment / 8) % 2 == 0 ? sceneSize : QSizeF(1280, 720);
            if (moment == 28) {
                ChallengeSettings grown = model->settings();
                grown.size = 1.4;
                model->setSettings(grown);
            }
            if (moment % 3 == 0) {
                for (int i = 0; i < 9; ++i) {
                    if (model->available(i)) {
                        model->shoot(model->center(i, size), size);
                        break;
                    }
                }
            }
            stations.insert(model->travelling() ? -1 : model->station());
            ChallengeTargetsPainter fresh(*model);
            ASSERT_EQ(paintOf(kept, size), paintOf(fresh, size)) << "at " << model->elapsed() << " s";
            for (int frame = 0; frame < 23; ++frame)
                model->advance(size, 1.0 / 60);
        }
        if (kind == ChallengeKind::field)
            EXPECT_EQ(stations, (std::set<int>{-1, 0, 1, 2})) << "every station and a travel were seen";
    }
}

// A panorama whose red channel tells the column, so a probe shows which part of it the view copies.
QImage columnPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x) {
        const QRgb colour = qRgb(x * 255 / size.width(), 120, 60);
        for (int y = 0; y < size.height(); ++y)
            picture.setPixel(x, y, colour);
    }
    return picture;
}

TEST(ChallengeEnvironmentPainter, theFieldCropFollowsTheCameraStation)
{
    EXPECT_EQ(ChallengeEnvironmentPainter::fieldCrop(QSizeF(3200, 1200), sceneSize, 0), QRectF(0, 120, 1920, 1080));
    EXPECT_EQ(ChallengeEnvironmentPainter::fieldCrop(QSizeF(3200, 1200), sceneSize, 1), QRectF(640, 120, 1920, 1080));
    EXPECT_EQ(ChallengeEnvironmentPainter::fieldCrop(QSizeF(3200, 1200), sceneSize, 2), QRectF(1280, 120, 1920, 1080));
    // A narrow picture: the crop is 60 % of its width, centred round 65 % of its height.
    const QRectF narrow = ChallengeEnvironmentPainter::fieldCrop(QSizeF(1000, 1000), sceneSize, 1);
    EXPECT_NEAR(narrow.width(), 600, 1e-9);
    EXPECT_NEAR(narrow.height(), 337.5, 1e-9);
    EXPECT_NEAR(narrow.left(), 200, 1e-9);
    EXPECT_NEAR(narrow.top(), 650 - 168.75, 1e-9);

    auto model = startedChallenge(ChallengeKind::field);
    ChallengeEnvironmentPainter painter(columnPicture(QSize(3200, 1200)), *model);
    EXPECT_TRUE(painter.followsModel());
    const auto redAtLeftEdge = [&] {
        QImage image(sceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        painter.paint(p, sceneSize);
        return qRed(image.pixel(0, 540)); // mid-height: the shade is clear there
    };
    EXPECT_NEAR(redAtLeftEdge(), 0, 1);
    for (int k = 0; k < 3; ++k)
        model->shoot(model->center(k, sceneSize), sceneSize);
    advanceTo(*model, model->elapsed() + 1.5);
    EXPECT_NEAR(redAtLeftEdge(), 320 * 255 / 3200, 2); // half way: smoothstep 0.5, a quarter of the way
    advanceTo(*model, model->elapsed() + 1.5);
    EXPECT_NEAR(redAtLeftEdge(), 640 * 255 / 3200, 2);
}

// The field's view is painted again only while its camera moves: the host keeps the picture while a station
// stands, and takes the last step of a travel too.
TEST(ChallengeEnvironmentPainter, theFieldIsPaintedAgainOnlyWhenItsViewHasMoved)
{
    auto model = startedChallenge(ChallengeKind::field);
    ChallengeEnvironmentPainter painter(columnPicture(QSize(3200, 1200)), *model);
    QImage image(sceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&image);
        painter.paint(p, sceneSize);
    };
    EXPECT_TRUE(painter.followsModel()) << "not painted yet";
    paint();
    EXPECT_FALSE(painter.followsModel());
    advanceTo(*model, 1.0);
    EXPECT_FALSE(painter.followsModel()) << "the station stands";
    for (int k = 0; k < 3; ++k)
        model->shoot(model->center(k, sceneSize), sceneSize);
    int frames = 0;
    int moved = 0;
    while (model->station() == 0 || model->travelling()) {
        model->advance(sceneSize, 1.0 / 60);
        ++frames;
        moved += painter.followsModel() ? 1 : 0;
        paint();
    }
    EXPECT_EQ(moved, frames) << "every frame of the travel, its last one included";
    EXPECT_NEAR(model->cameraStation(), 1, 1e-12);
    advanceTo(*model, model->elapsed() + 0.5);
    EXPECT_FALSE(painter.followsModel());

    auto cascade = startedChallenge(ChallengeKind::cascade);
    ChallengeEnvironmentPainter still(columnPicture(QSize(800, 600)), *cascade);
    EXPECT_FALSE(still.followsModel());
}

TEST(ChallengeEnvironmentPainter, cascadeAndMemoryCoverTheSceneUnderTheShade)
{
    auto model = startedChallenge(ChallengeKind::cascade);
    QImage picture(QSize(400, 400), QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 200));
    ChallengeEnvironmentPainter painter(picture, *model);
    EXPECT_FALSE(painter.followsModel());
    QImage image(sceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paint(p, sceneSize);
    p.end();
    const QRgb top = image.pixel(960, 0);
    const QRgb middle = image.pixel(960, 540);
    const QRgb bottom = image.pixel(960, 1079);
    EXPECT_EQ(qRed(middle), 200);
    EXPECT_LT(qRed(top), qRed(bottom)); // darker at the top than at the bottom
    EXPECT_LT(qRed(bottom), 200);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
}

} // namespace
} // namespace velkor
