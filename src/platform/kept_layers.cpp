#include "platform/kept_layers.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

namespace {

// The first of `count` pixels from `row` that is not transparent black; count when none is. A text's every glyph
// is recorded over a clear picture of the whole widget, so most rows are clear: they are looked at a block at a
// time.
int firstUsed(const QRgb *row, int count)
{
    constexpr int block = 16;
    int x = 0;
    for (; x + block <= count; x += block) {
        QRgb any = 0;
        for (int k = 0; k < block; ++k)
            any |= row[x + k];
        if (any != 0)
            break;
    }
    while (x < count && row[x] == 0)
        ++x;
    return x;
}

// The smallest rectangle holding every pixel of `image` that is not transparent black.
QRect usedRect(const QImage &image)
{
    const int width = image.width(), height = image.height();
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const int first = firstUsed(row, width);
        if (first == width)
            continue;
        int last = width - 1;
        while (row[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right >= 0 ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// Rasterises each drawing it is given alone over transparency, on a painter of its own set up as the recording
// painter was, and gathers the results into as few pictures as keep every pixel laid by one drawing.
class LayerRecordingEngine : public QPaintEngine {
public:
    explicit LayerRecordingEngine(QSize size)
        : QPaintEngine(QPaintEngine::AllFeatures), m_scratch(size, QImage::Format_ARGB32_Premultiplied)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // False once a drawing came that does not blend over what lies beneath.
    bool keepable() const { return m_keepable; }
    std::vector<KeptLayer> takeSteps();

    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_state.transform = state.transform();
        if (dirty & DirtyPen)
            m_state.pen = state.pen();
        if (dirty & DirtyBrush)
            m_state.brush = state.brush();
        if (dirty & DirtyBrushOrigin)
            m_state.brushOrigin = state.brushOrigin();
        if (dirty & DirtyBackground)
            m_state.background = state.backgroundBrush();
        if (dirty & DirtyBackgroundMode)
            m_state.backgroundMode = state.backgroundMode();
        if (dirty & DirtyFont)
            m_state.font = state.font();
        if (dirty & DirtyHints)
            m_state.hints = state.renderHints();
        if (dirty & DirtyCompositionMode)
            m_state.composition = state.compositionMode();
        if (dirty & DirtyOpacity)
            m_state.opacity = state.opacity();
        if (dirty & DirtyClipEnabled)
            m_state.clipEnabled = state.isClipEnabled();
        if (dirty & DirtyClipRegion)
            addClip({m_state.transform, state.clipRegion(), {}, state.clipOperation()});
        if (dirty & DirtyClipPath)
            addClip({m_state.transform, std::nullopt, state.clipPath(), state.clipOperation()});
    }

    void drawRects(const QRect *rects, int count) override
    {
        draw(true, [rects = std::vector<QRect>(rects, rects + count)](QPainter &p) {
            p.drawRects(rects.data(), int(rects.size()));
        });
    }
    void drawRects(const QRectF *rects, int count) override
    {
        draw(true, [rects = std::vector<QRectF>(rects, rects + count)](QPainter &p) {
            p.drawRects(rects.data(), int(rects.size()));
        });
    }
    void drawLines(const QLine *lines, int count) override
    {
        draw(true, [lines = std::vector<QLine>(lines, lines + count)](QPainter &p) {
            p.drawLines(lines.data(), int(lines.size()));
        });
    }
    void drawLines(const QLineF *lines, int count) override
    {
        draw(true, [lines = std::vector<QLineF>(lines, lines + count)](QPainter &p) {
            p.drawLines(lines.data(), int(lines.size()));
        });
    }
    void drawEllipse(const QRectF &rect) override { draw(true, [rect](QPainter &p) { p.drawEllipse(rect); }); }
    void drawEllipse(const QRect &rect) override { draw(true, [rect](QPainter &p) { p.drawEllipse(rect); }); }
    void drawPath(const QPainterPath &path) override { draw(true, [path](QPainter &p) { p.drawPath(path); }); }
    void drawPoints(const QPointF *points, int count) override
    {
        draw(true, [points = std::vector<QPointF>(points, points + count)](QPainter &p) {
            p.drawPoints(points.data(), int(points.size()));
        });
    }
    void drawPoints(const QPoint *points, int count) override
    {
        draw(true, [points = std::vector<QPoint>(points, points + count)](QPainter &p) {
            p.drawPoints(points.data(), int(points.size()));
        });
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        draw(true, [points = std::vector<QPointF>(points, points + count), mode](QPainter &p) {
            polygon(p, points.data(), int(points.size()), mode);
        });
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        draw(true, [points = std::vector<QPoint>(points, points + count), mode](QPainter &p) {
            polygon(p, points.data(), int(points.size()), mode);
        });
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        draw(false, [&](QPainter &p) { p.drawPixmap(rect, pixmap, source); });
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        draw(false, [&](QPainter &p) { p.drawTiledPixmap(rect, pixmap, offset); });
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        draw(false, [&](QPainter &p) { p.drawImage(rect, image, source, flags); });
    }
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        draw(false, [&](QPainter &p) { p.drawTextItem(position, item); });
    }

private:
    struct Clip {
        QTransform transform;
        std::optional<QRegion> region; // else the path
        QPainterPath path;
        Qt::ClipOperation operation = Qt::ReplaceClip;
        bool operator==(const Clip &) const = default;
    };
    struct State {
        QTransform transform;
        QPen pen;
        QBrush brush;
        QPointF brushOrigin;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QFont font;
        QPainter::RenderHints hints;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1;
        bool clipEnabled = true;
        std::vector<Clip> clips;
    };
    struct Stroke {
        State state;
        std::function<void(QPainter &)> drawing;
    };

    template <typename Point>
    static void polygon(QPainter &p, const Point *points, int count, PolygonDrawMode mode)
    {
        switch (mode) {
        case PolylineMode:
            p.drawPolyline(points, count);
            break;
        case ConvexMode:
            p.drawConvexPolygon(points, count);
            break;
        case WindingMode:
            p.drawPolygon(points, count, Qt::WindingFill);
            break;
        case OddEvenMode:
            p.drawPolygon(points, count, Qt::OddEvenFill);
            break;
        }
    }

    void addClip(Clip clip)
    {
        if (clip.operation == Qt::NoClip) {
            m_state.clips.clear();
            return;
        }
        if (clip.operation == Qt::ReplaceClip)
            m_state.clips.clear();
        m_state.clips.push_back(std::move(clip));
    }

    static void apply(QPainter &p, const State &state)
    {
        p.setRenderHints(state.hints);
        p.setFont(state.font);
        p.setPen(state.pen);
        p.setBrush(state.brush);
        p.setBrushOrigin(state.brushOrigin);
        p.setBackground(state.background);
        for (const Clip &clip : state.clips) {
            p.setTransform(clip.transform);
            if (clip.region)
                p.setClipRegion(*clip.region, clip.operation);
            else
                p.setClipPath(clip.path, clip.operation);
        }
        if (!state.clipEnabled)
            p.setClipping(false);
        p.setTransform(state.transform);
    }

    // Draws `strokes` in order, each in its recorded state, as each drawn alone between a save and a restore would:
    // a stroke whose render hints and clips are those of the one before takes only the setters that replace what
    // they set (pen, brush, their origin, background, font, transform), the others a state of their own.
    static void drawStrokes(QPainter &p, const std::vector<Stroke> &strokes)
    {
        p.save();
        const State *scope = nullptr;
        const State *last = nullptr;
        for (const Stroke &stroke : strokes) {
            const State &state = stroke.state;
            if (scope && scope->hints == state.hints && scope->clipEnabled == state.clipEnabled
                && scope->clips == state.clips) {
                if (state.font != last->font)
                    p.setFont(state.font);
                p.setPen(state.pen);
                p.setBrush(state.brush);
                p.setBrushOrigin(state.brushOrigin);
                p.setBackground(state.background);
                p.setTransform(state.transform);
            } else {
                if (scope) {
                    p.restore();
                    p.save();
                }
                apply(p, state);
                scope = &state;
            }
            last = &state;
            stroke.drawing(p);
        }
        p.restore();
    }

    // A drawing that may stroke with the pen is drawn in place on every paint: a thin antialiased pen may lay a
    // pixel twice where the pieces of its line meet, and such a pixel over transparency is not what it blends to
    // over a backdrop. Fills, pictures and text are rasterised here.
    template <typename Drawing>
    void draw(bool mayStroke, Drawing drawing)
    {
        // A drawing composed otherwise than over, or faded, is not what its pixels over transparency blend to.
        if (m_state.composition != QPainter::CompositionMode_SourceOver || m_state.opacity != 1
            || m_state.backgroundMode != Qt::TransparentMode)
            m_keepable = false;
        if (!m_keepable)
            return;
        if (mayStroke && m_state.pen.style() != Qt::NoPen) {
            // Strokes in a row (a rounded border's corners) are drawn as one step.
            if (!m_strokeRun) {
                m_strokeRun = std::make_shared<std::vector<Stroke>>();
                m_steps.push_back({{}, {}, [run = m_strokeRun](QPainter &p) { drawStrokes(p, *run); }});
            }
            m_strokeRun->push_back({m_state, drawing});
            return;
        }
        m_scratch.fill(0);
        {
            QPainter p(&m_scratch);
            apply(p, m_state);
            drawing(p);
        }
        lay(m_scratch);
    }

    // Adds the drawing's pixels to the earliest picture from which on none of them is taken, nothing being drawn in
    // place after it: the pictures after it share no pixel with the drawing, so laying it before them blends alike.
    // Else it starts a new picture.
    void lay(const QImage &drawn)
    {
        const QRect used = usedRect(drawn);
        if (used.isEmpty())
            return;
        const auto sharesPixels = [&](const QImage &picture) {
            for (int y = used.top(); y <= used.bottom(); ++y) {
                const auto *from = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
                const auto *taken = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
                for (int x = used.left(); x <= used.right(); ++x) {
                    if (from[x] != 0 && taken[x] != 0)
                        return true;
                }
            }
            return false;
        };
        std::size_t earliest = m_steps.size();
        while (earliest > 0 && !m_steps[earliest - 1].live && !sharesPixels(m_steps[earliest - 1].pixels))
            --earliest;
        if (earliest == m_steps.size()) {
            m_steps.push_back({{}, drawn.copy(), {}});
            m_strokeRun.reset();
            return;
        }
        QImage &picture = m_steps[earliest].pixels;
        for (int y = used.top(); y <= used.bottom(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
            auto *into = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = used.left(); x <= used.right(); ++x) {
                if (from[x] != 0)
                    into[x] = from[x];
            }
        }
    }

    QImage m_scratch;
    State m_state;
    std::vector<KeptLayer> m_steps;
    std::shared_ptr<std::vector<Stroke>> m_strokeRun; // the strokes of the last step, while it is one of strokes
    bool m_keepable = true;
};

std::vector<KeptLayer> LayerRecordingEngine::takeSteps()
{
    std::vector<KeptLayer> steps;
    for (KeptLayer &step : m_steps) {
        if (step.live) {
            steps.push_back(std::move(step));
            continue;
        }
        // Only the rectangle holding the picture's pixels is kept and copied.
        const QRect used = usedRect(step.pixels);
        if (!used.isEmpty())
            steps.push_back({used.topLeft(), step.pixels.copy(used), {}});
    }
    m_steps.clear();
    return steps;
}

class LayerRecordingDevice : public QPaintDevice {
public:
    explicit LayerRecordingDevice(QSize size) : m_size(size), m_metrics(1, 1, QImage::Format_ARGB32_Premultiplied), m_engine(size) {}
    ~LayerRecordingDevice() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    LayerRecordingEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * m_metrics.logicalDpiX());
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_metrics.logicalDpiY());
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return m_metrics.logicalDpiX();
        case PdmDpiY:
            return m_metrics.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_metrics.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_metrics.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    QImage m_metrics; // a picture's resolution, which the recorded painting takes
    mutable LayerRecordingEngine m_engine;
};

// The backdrops a look is checked over: noise, opaque or of every alpha, from `seed`.
QImage backdrop(QSize size, bool translucent, std::uint32_t seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int alpha = translucent ? int(seed >> 24) : 255;
            auto channel = [&](int shift) { return int((seed >> shift) & 0xff) * alpha / 255; };
            row[x] = qRgba(channel(16), channel(8), channel(0), alpha);
        }
    }
    return image;
}

} // namespace

std::optional<KeptLayers> recordKeptLayers(QSize size, QImage::Format target,
                                           const std::function<void(QPaintDevice *)> &paint)
{
    LayerRecordingDevice device(size);
    paint(&device);
    if (!device.engine().keepable())
        return std::nullopt;
    KeptLayers layers = device.engine().takeSteps();
    // Checked over backdrops of the picture the drawing is painted into: blending differs from one pixel format
    // to another.
    const bool opaqueOnly = QImage::toPixelFormat(target).alphaUsage() != QPixelFormat::UsesAlpha;
    const std::pair<bool, std::uint32_t> backdrops[] = {{false, 0x85ebca6bu}, {false, 0xc2b2ae35u}, {true, 0x9e3779b9u}};
    for (const auto &[translucent, seed] : backdrops) {
        if (translucent && opaqueOnly)
            continue;
        const QImage beneath = backdrop(size, translucent, seed).convertToFormat(target);
        QImage own = beneath;
        paint(&own);
        QImage copied = beneath;
        {
            QPainter painter(&copied);
            paintKeptLayers(painter, layers);
        }
        if (copied != own)
            return std::nullopt;
    }
    return layers;
}

void paintKeptLayers(QPainter &painter, const KeptLayers &layers, QPoint offset)
{
    for (const KeptLayer &layer : layers) {
        if (layer.live)
            layer.live(painter);
        else
            painter.drawImage(layer.at + offset, layer.pixels);
    }
}

QImage::Format paintedPictureFormat(QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return QImage::Format_Invalid;
    return static_cast<const QImage *>(device)->format();
}

} // namespace velkor
