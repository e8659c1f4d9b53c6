// The table of built-in scenes: one entry per scene that can be opened, its key, then how its page is built from
// the centre's arguments and how its card picture is painted (nullptr: the bundled picture or the stage
// background). An entry includes its scene's own header; the scene folders know nothing of this table.

#include "training_centre/training_centre_page_openers.h"

#include "animated_drills/drill_preview_card.h"
#include "animated_drills/drill_screen_page.h"
#include "challenges/challenge_preview_card.h"
#include "challenges/challenge_screen_page.h"
#include "city_walk/city_walk_screen_page.h"
#include "clay_range/clay_card_picture.h"
#include "clay_range/clay_range_screen_page.h"
#include "dynamic_sport/dynamic_sport_scene.h"
#include "dynamic_sport/dynamic_sport_screen_view.h"
#include "forest_motion/forest_motion_screen_page.h"
#include "forest_patrol/forest_patrol_screen_page.h"
#include "forest_patrol/patrol_preview.h"
#include "journeys/journey_preview_card.h"
#include "journeys/journey_screen_page.h"
#include "precision_lab/precision_lab_screen_view.h"
#include "precision_lab/precision_scene.h"
#include "qualification/fbi_qualification_page.h"
#include "qualification/qualification_target_layer.h"
#include "qualification/qualification_target_painter.h"
#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_challenge_screen_view.h"
#include "rotor_challenge/rotor_preview_painter.h"
#include "sport_scenes/sport_catalog_preview_card.h"
#include "sport_scenes/sport_scene_screen_page.h"
#include "stage_view/calibration_status_badge_view.h"
#include "steel_arena/arena_environment_painter.h"
#include "steel_arena/steel_arena_definition.h"
#include "steel_arena/steel_arena_host_screen.h"
#include "targets/stage_picture_source.h"
#include "targets/target_picture.h"
#include "training_centre/training_centre_pictures.h"

#include <QPainter>

#include <map>

namespace velkor {

namespace {

// A picture of `size` that `paint` fills; the scene painters draw their whole area.
template <typename Paint>
QImage paintedPicture(QSize size, Paint paint)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QSizeF(size));
    return picture;
}

// The five sport cards, keys -9 (texas) to -13 (duel): the kind's page, and its backdrop with a still frame.
CentreSceneOpener sportOpener(SportKind kind)
{
    return {[kind](const CentreSceneArguments &arguments) -> QWidget * {
                return new SportSceneScreen(kind, arguments.laserReady, arguments.audio, arguments.timerStore);
            },
            [kind](QSize size) { return sportCatalogPicture(kind, size); }};
}

// The three challenge cards, keys -14 (field) to -16 (memory): the kind's page, and its picture with the
// preview frame.
CentreSceneOpener challengeOpener(ChallengeKind kind)
{
    return {[kind](const CentreSceneArguments &arguments) -> QWidget * {
                return new ChallengeScreen(kind, arguments.laserReady, arguments.audio, arguments.timerStore);
            },
            [kind](QSize size) { return challengeCatalogPicture(kind, size); }};
}

// The three drill cards, keys -17 (biathlon) to -19 (command): the kind's page, and its background with a still
// frame of its targets.
CentreSceneOpener drillOpener(DrillKind kind)
{
    return {[kind](const CentreSceneArguments &arguments) -> QWidget * {
                return new DrillScreen(kind, arguments.laserReady, arguments.audio, arguments.timerStore);
            },
            [kind](QSize size) { return drillCatalogPicture(kind, size); }};
}

// The six journey routes, keys -21 (factory) to -26 (storm): the route's page, and its backdrop.
CentreSceneOpener journeyOpener(JourneyKind kind)
{
    return {[kind](const CentreSceneArguments &arguments) -> QWidget * {
                return new JourneyScreen(kind, arguments.laserReady, arguments.audio, arguments.timerStore);
            },
            [kind](QSize size) { return JourneyPreview::picture(kind, size); }};
}

} // namespace

const CentreSceneOpener *centreSceneOpener(int key)
{
    static const std::map<int, CentreSceneOpener> openers{
        {-1,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new SteelArenaScreen(steelArenaDefinition(), arguments.laserReady, arguments.audio,
                                          arguments.timerStore);
          },
          [](QSize size) {
              return paintedPicture(size, [](QPainter &painter, QSizeF area) {
                  ArenaEnvironmentPainter().paint(painter, area);
              });
          }}},
        {-2,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new DynamicSportScreen(dynamicSportScene(), arguments.laserReady, arguments.audio,
                                            arguments.timerStore);
          },
          {}}},
        {-3,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new PrecisionLabScreen(precisionScene(), arguments.laserReady, arguments.audio,
                                            arguments.timerStore);
          },
          {}}},
        {-4,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new ForestMotionScreen(arguments.laserReady, arguments.audio, arguments.timerStore);
          },
          {}}},
        {-5,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new RotorChallengeScreen(arguments.laserReady, arguments.audio, arguments.timerStore);
          },
          [](QSize size) {
              // The outdoor range with the unturned rotor standing on it.
              return paintedPicture(size, [](QPainter &painter, QSizeF area) {
                  const QImage range = cachedStagePicture(RotorAssets::assetKey(), true);
                  if (!range.isNull()) {
                      painter.save();
                      painter.setRenderHint(QPainter::SmoothPixmapTransform);
                      painter.drawImage(fittedPictureRect(range.size(), QRectF(QPointF(), area), PictureFit::cover),
                                        range);
                      painter.restore();
                  }
                  RotorPreviewPainter().paint(painter, area);
              });
          }}},
        {-6,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new FbiQualificationScreen({arguments.laserReady, arguments.audio, arguments.timerStore}, {},
                                                new CalibrationStatusBadge);
          },
          [](QSize size) {
              // The range with the board standing on it, as the screen shows it before a run.
              return paintedPicture(size, [](QPainter &painter, QSizeF area) {
                  const QImage range = cachedStagePicture(QualificationTargetLayer::rangePicture, true);
                  if (!range.isNull())
                      painter.drawImage(fittedPictureRect(range.size(), QRectF(QPointF(), area), PictureFit::cover),
                                        range);
                  QualificationTargetPainter(std::nullopt, {}, true).paint(painter, area);
              });
          }}},
        {-7,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new CityWalkScreen(arguments.laserReady, arguments.audio, arguments.timerStore);
          },
          {}}},
        {-8,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new ClayRangeScreen(arguments.laserReady, arguments.audio, arguments.timerStore);
          },
          [](QSize size) { return clayCardPicture(size); }}},
        {-9, sportOpener(SportKind::texas)},
        {-10, sportOpener(SportKind::pendulum)},
        {-11, sportOpener(SportKind::sporting)},
        {-12, sportOpener(SportKind::mechanical)},
        {-13, sportOpener(SportKind::duel)},
        {-14, challengeOpener(ChallengeKind::field)},
        {-15, challengeOpener(ChallengeKind::cascade)},
        {-16, challengeOpener(ChallengeKind::memory)},
        {-17, drillOpener(DrillKind::biathlon)},
        {-18, drillOpener(DrillKind::tunnel)},
        {-19, drillOpener(DrillKind::command)},
        {-20,
         {[](const CentreSceneArguments &arguments) -> QWidget * {
              return new ForestPatrolScreen(arguments.laserReady, arguments.audio, arguments.timerStore);
          },
          [](QSize size) { return PatrolPreview::picture(size); }}},
        {-21, journeyOpener(JourneyKind::factory)},
        {-22, journeyOpener(JourneyKind::port)},
        {-23, journeyOpener(JourneyKind::garage)},
        {-24, journeyOpener(JourneyKind::night)},
        {-25, journeyOpener(JourneyKind::range)},
        {-26, journeyOpener(JourneyKind::storm)},
    };
    const auto found = openers.find(key);
    return found == openers.end() ? nullptr : &found->second;
}

} // namespace velkor
