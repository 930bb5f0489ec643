/*
 * Checks the numbers behind the theme: seeded random fields, palette colours, spring easing,
 * particle motion, the reduce-motion setting, fonts, shadows and shaders. Expected values are
 * mostly written out or worked out again here and compared within a small tolerance. The seeded
 * fields come first because the particle tables are built from them, and the burst test then uses
 * those tables to follow each particle. The spring tests turn a spring into an easing curve and
 * sample that curve, so they check what an animation would show.
 */
#include "core/cleanup_category.h"
#include "theme/spring.h"
#include "theme/palette.h"
#include "theme/palette_singleton.h"
#include "theme/particle_motion.h"
#include "theme/particle_tables.h"
#include "theme/reduce_motion.h"
#include "theme/seeded.h"
#include "theme/shader_support.h"
#include "theme/soft_shadow.h"
#include "theme/spring_curve.h"
#include "theme/symbols.h"

#include <QEasingCurve>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <cmath>
#include <numbers>

namespace {

// Components from 0 to 1 in the order red, green, blue, alpha, with the colour not multiplied by
// alpha.
struct Rgba {
    double r, g, b, a;
};

// The tolerance lies between two roundings. A 16-bit component is off by less than 0.00001,
// whereas 0.012 kept in 8 bits becomes 3/255 = 0.01176, which is off by 0.0002 and would fail.
void compareColor(const QColor& c, Rgba expected) {
    // QColor keeps 16 bits per component.
    QVERIFY2(std::abs(c.redF() - expected.r) < 1e-4, qPrintable(QString::number(c.redF())));
    QVERIFY2(std::abs(c.greenF() - expected.g) < 1e-4, qPrintable(QString::number(c.greenF())));
    QVERIFY2(std::abs(c.blueF() - expected.b) < 1e-4, qPrintable(QString::number(c.blueF())));
    QVERIFY2(std::abs(c.alphaF() - expected.a) < 1e-4, qPrintable(QString::number(c.alphaF())));
    // Built as sRGB components: converting to RGB must leave the colour exactly as it is.
    QCOMPARE(c.convertTo(QColor::Rgb), c);
}

// Turns the flat list of numbers into a Qt easing curve. Each segment takes six numbers: two
// control points and an end point, as x and y pairs. Its start is the end of the segment before
// it, or (0, 0) for the first.
QEasingCurve easingFor(const Spring& spring) {
    const QList<qreal> points = SpringCurve::bezierCurve(spring);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The condition asks for six whole numbers, so an empty list adds no segment. Twelve numbers
    // give two segments, starting at 0 and 6.
    for (qsizetype i = 0; i + 5 < points.size(); i += 6)
        curve.addCubicBezierSegment(QPointF(points[i], points[i + 1]),
                                    QPointF(points[i + 2], points[i + 3]),
                                    QPointF(points[i + 4], points[i + 5]));
    return curve;
}

} // namespace

// Needed to pass these types through test data columns. The macro must stand at global scope,
// outside the unnamed namespace, and after the type is complete.
Q_DECLARE_METATYPE(Rgba)
Q_DECLARE_METATYPE(CleanupCategory)

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name: the same name with _data added. A misspelt one
    // would leave the test without its data.
    void seededFields_data();
    void seededFields();
    // Qt Test runs the slots in the order they are declared. This one has to stay ahead of the
    // burst test, which also reads a table, or the threads would no longer be the first to use it.
    void particleTablesAreBuiltOnceFromTheirSeeds();
    void paletteColors_data();
    void paletteColors();
    void categoryTints_data();
    void categoryTints();
    void springEasingFollowsTheOscillator_data();
    void springEasingFollowsTheOscillator();
    void springCurveShape();
    void noSpringMeansNoAnimation();
    void sporeWrapsToTheBottom_data();
    void sporeWrapsToTheBottom();
    void burstStartsAtTheCentreAndEndsLowAndSmall();
    void burstIsEmptyOnceItHasPlayed_data();
    void burstIsEmptyOnceItHasPlayed();
    void reduceMotionSources();
    void fontsAreInstalledAndSymbolsHaveGlyphs();
    void shadowBlurFallsOffAcrossTheEdge();
    void shadersNeedTheirResourcesAndAShaderRenderer();
};

void TestTheme::seededFields_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QList<double>>("fields");
    // Worked out with an independent 64-bit implementation of the steps, one field per finaliser
    // round: z = seed * 0x9E3779B97F4A7C15 + 0xBF58476D1CE4E5B9, then a, a2, b, c, d.
    QTest::newRow("0") << quint64(0) << QList<double>{0.6743, 0.7827, 0.9491, 0.2809, 0.7362};
    QTest::newRow("first star (3)")
        << quint64(3) << QList<double>{0.4796, 0.3206, 0.1023, 0.691, 0.6741};
    QTest::newRow("first spore (900)")
        << quint64(900) << QList<double>{0.8631, 0.1841, 0.8781, 0.5833, 0.4414};
    QTest::newRow("first burst particle (5000)")
        << quint64(5000) << QList<double>{0.2801, 0.9973, 0.8066, 0.9624, 0.8099};
    // The largest seed equals -1 modulo 2^64, so the product is the negated multiplier. The row
    // fails if the arithmetic saturates or is done in floating point.
    QTest::newRow("2^64 - 1 wraps")
        << quint64(~0ull) << QList<double>{0.8048, 0.4596, 0.9452, 0.5881, 0.6784};
}

// The expected fields have at most four decimals, yet must match to 1e-12, so for these seeds the
// fields themselves are whole steps of 0.0001 and not just rounded for the table.
void TestTheme::seededFields() {
    QFETCH(quint64, seed);
    QFETCH(QList<double>, fields);
    const Seeded s(seed);
    // Same order as the columns: a and a2 come first, then b, c and d.
    const QList<double> actual{s.a, s.a2, s.b, s.c, s.d};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(std::abs(actual[i] - fields[i]) < 1e-12,
                 qPrintable(QStringLiteral("field %1: %2").arg(i).arg(actual[i], 0, 'g', 17)));
}

void TestTheme::particleTablesAreBuiltOnceFromTheirSeeds() {
    // First use from several threads at once must still give one table.
    QList<const void*> seen =
        QtConcurrent::blockingMapped(QList<int>{0, 1, 2, 3, 4, 5, 6, 7}, [](int i) -> const void* {
            // The eight tasks are dealt out in turn: 0, 3 and 6 ask for the stars, 1, 4 and 7 for
            // the spores, 2 and 5 for the burst.
            switch (i % 3) {
            case 0:
                return &ParticleTables::stars();
            case 1:
                return &ParticleTables::spores();
            default:
                return &ParticleTables::burstParticles();
            }
        });
    // The results keep the order of the inputs, so entries three apart come from the same table.
    // Equal addresses mean that both threads got the same object and not merely equal contents.
    QCOMPARE(seen[0], seen[3]);
    QCOMPARE(seen[1], seen[4]);
    QCOMPARE(seen[2], seen[5]);

    const auto& stars = ParticleTables::stars();
    const auto& spores = ParticleTables::spores();
    const auto& burst = ParticleTables::burstParticles();
    QCOMPARE(stars.size(), size_t(220));
    QCOMPARE(spores.size(), size_t(70));
    QCOMPARE(burst.size(), size_t(140));
    // Exact comparison is right here, because both sides run the same computation on the same
    // seed.
    auto same = [](const Seeded& x, const Seeded& y) {
        return x.a == y.a && x.a2 == y.a2 && x.b == y.b && x.c == y.c && x.d == y.d;
    };
    QVERIFY(same(stars[0], Seeded(3)));
    QVERIFY(same(stars[1], Seeded(10)));
    // The last entry shows that the step holds to the end. Star i uses seed 7i + 3, so entry 219
    // has seed 1536; spore i uses 900 + i and burst particle i uses 5000 + i.
    QVERIFY(same(stars[219], Seeded(7 * 219 + 3)));
    QVERIFY(same(spores[69], Seeded(969)));
    QVERIFY(same(burst[139], Seeded(5139)));
}

// The two text colours are plain white with lower alpha, so they take on some of whatever lies
// behind them.
void TestTheme::paletteColors_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<Rgba>("expected");
    QTest::newRow("spaceBlack") << Palette::spaceBlack() << Rgba{0.012, 0.014, 0.03, 1};
    QTest::newRow("lime") << Palette::lime() << Rgba{0.62, 1.0, 0.3, 1};
    QTest::newRow("cyan") << Palette::cyan() << Rgba{0.25, 0.95, 0.92, 1};
    QTest::newRow("violet") << Palette::violet() << Rgba{0.62, 0.42, 1.0, 1};
    QTest::newRow("amber") << Palette::amber() << Rgba{1.0, 0.74, 0.28, 1};
    QTest::newRow("rose") << Palette::rose() << Rgba{1.0, 0.32, 0.42, 1};
    QTest::newRow("textPrimary") << Palette::textPrimary() << Rgba{1, 1, 1, 0.92};
    QTest::newRow("textSecondary") << Palette::textSecondary() << Rgba{1, 1, 1, 0.52};
}

void TestTheme::paletteColors() {
    QFETCH(QColor, color);
    QFETCH(Rgba, expected);
    compareColor(color, expected);
}

void TestTheme::categoryTints_data() {
    QTest::addColumn<CleanupCategory>("category");
    QTest::addColumn<Rgba>("expected");
    // Four categories share a colour with the palette; the other rows spell out a tint of their
    // own.
    const Rgba cyan{0.25, 0.95, 0.92, 1}, lime{0.62, 1.0, 0.3, 1}, violet{0.62, 0.42, 1.0, 1},
        amber{1.0, 0.74, 0.28, 1};
    QTest::newRow("derivedData") << CleanupCategory::derivedData << cyan;
    QTest::newRow("deviceSupport") << CleanupCategory::deviceSupport << Rgba{0.35, 0.7, 1.0, 1};
    QTest::newRow("simulators") << CleanupCategory::simulators << Rgba{0.45, 0.55, 1.0, 1};
    QTest::newRow("xcodeExtras") << CleanupCategory::xcodeExtras << Rgba{0.3, 0.85, 1.0, 1};
    QTest::newRow("archives") << CleanupCategory::archives << Rgba{0.75, 0.6, 1.0, 1};
    QTest::newRow("devCaches") << CleanupCategory::devCaches << lime;
    QTest::newRow("appCaches") << CleanupCategory::appCaches << Rgba{0.3, 1.0, 0.7, 1};
    QTest::newRow("nodeModules") << CleanupCategory::nodeModules << Rgba{0.85, 1.0, 0.35, 1};
    QTest::newRow("installers") << CleanupCategory::installers << violet;
    QTest::newRow("logs") << CleanupCategory::logs << Rgba{1.0, 0.5, 0.85, 1};
    QTest::newRow("oldProjects") << CleanupCategory::oldProjects << amber;
    QTest::newRow("backups") << CleanupCategory::backups << Rgba{1.0, 0.6, 0.45, 1};
}

void TestTheme::categoryTints() {
    QFETCH(CleanupCategory, category);
    QFETCH(Rgba, expected);
    compareColor(Palette::tint(category), expected);
    // QML asks by raw value and must get the same colour.
    const PaletteSingleton palette;
    // The string form is looked up separately, so it is held against the typed form and not
    // against the numbers again.
    QCOMPARE(palette.tint(rawValue(category)), Palette::tint(category));
    // An unknown name gives the secondary text colour and not an invalid one, so the caller still
    // has something to draw with.
    QCOMPARE(palette.tint(QStringLiteral("noSuchCategory")), Palette::textSecondary());
}

// The rows cover damping below, at and above 1. A damped oscillator follows a different formula in
// each of these cases.
void TestTheme::springEasingFollowsTheOscillator_data() {
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    QTest::newRow("button press 0.18 / 1.0") << 0.18 << 1.0;
    QTest::newRow("hover 0.3 / 1.0") << 0.3 << 1.0;
    QTest::newRow("check 0.25 / 0.7") << 0.25 << 0.7;
    QTest::newRow("overdamped 0.4 / 1.4") << 0.4 << 1.4;
}

void TestTheme::springEasingFollowsTheOscillator() {
    QFETCH(double, response);
    QFETCH(double, damping);
    const Spring spring{response, damping};
    // The curve covers only this stretch of time, so the spring must be within 0.1% of its target
    // at the end. That also keeps the step to exactly 1 at the end too small to see.
    const double duration = SpringCurve::duration(spring);
    QVERIFY(duration > response * 0.5);
    QVERIFY(std::abs(1.0 - spring.progress(duration)) <= 0.001);
    // Qt 6.4's BezierSpline overruns its buffers past 10 segments.
    QVERIFY(SpringCurve::bezierCurve(spring).size() <= 10 * 6);
    const QEasingCurve curve = easingFor(spring);
    // Both ends must be met exactly, or the animated value would jump when the animation starts or
    // stops.
    QCOMPARE(curve.valueForProgress(0.0), 0.0);
    QCOMPARE(curve.valueForProgress(1.0), 1.0);
    // The curve runs from 0 to 1 while the spring takes time, so each x is multiplied by the
    // duration before the two are compared.
    for (int i = 0; i <= 400; ++i) {
        const double x = i / 400.0;
        const double want = spring.progress(x * duration);
        const double got = curve.valueForProgress(x);
        QVERIFY2(std::abs(got - want) < 0.003,
                 qPrintable(QStringLiteral("x=%1 curve=%2 spring=%3").arg(x).arg(got).arg(want)));
    }
}

void TestTheme::springCurveShape() {
    // Critically damped: never past the target, and about 99% of the way after one response.
    {
        // An oscillator with damping 1 and angular frequency 2π/response has covered 1 - (1 +
        // 2π)e^(-2π), about 0.986, after one response; the limits further down leave room around
        // that.
        const Spring spring{0.3, 1.0};
        const QEasingCurve curve = easingFor(spring);
        const double duration = SpringCurve::duration(spring);
        double previous = 0.0;
        for (int i = 0; i <= 1000; ++i) {
            const double v = curve.valueForProgress(i / 1000.0);
            QVERIFY2(v <= 1.0 + 1e-9, qPrintable(QString::number(v)));
            // Each sample may not fall below the one before it; the 1e-9 only forgives rounding.
            QVERIFY(v >= previous - 1e-9);
            previous = v;
        }
        // The response of 0.3 is a time, so it is divided by the duration to find its place on the
        // curve.
        const double atResponse = curve.valueForProgress(0.3 / duration);
        QVERIFY2(atResponse > 0.98 && atResponse < 1.0, qPrintable(QString::number(atResponse)));
    }
    // Damping 0.7: one visible overshoot (about 4.6%), then it settles without another.
    {
        // The first overshoot depends on the damping alone: e^(-π · 0.7 / √(1 - 0.49)) is about
        // 0.046. The next one is that value cubed, about 0.0001, far below the later limit of
        // 0.005.
        const Spring spring{0.25, 0.7};
        const QEasingCurve curve = easingFor(spring);
        int crossingsDown = 0;
        double firstPeak = 0.0;
        double laterPeak = 0.0;
        double previous = 0.0;
        for (int i = 0; i <= 2000; ++i) {
            const double v = curve.valueForProgress(i / 2000.0);
            // The first fall from above the target back to it ends the first peak. Samples from
            // then on count towards the later one, which therefore includes the dip below the
            // target and any second rise.
            if (previous > 1.0 && v <= 1.0)
                ++crossingsDown;
            if (crossingsDown == 0)
                firstPeak = std::max(firstPeak, v);
            else
                laterPeak = std::max(laterPeak, v);
            // Must come last, since the crossing test above needs the value of the sample before.
            previous = v;
        }
        QVERIFY2(firstPeak > 1.03 && firstPeak < 1.06, qPrintable(QString::number(firstPeak)));
        QVERIFY2(laterPeak < 1.005, qPrintable(QString::number(laterPeak)));
    }
}

// A response of zero stands for no animation: no time passes, but the curve must still end on the
// target so that the value gets there.
void TestTheme::noSpringMeansNoAnimation() {
    const Spring none{0.0, 1.0};
    QCOMPARE(SpringCurve::duration(none), 0.0);
    const QEasingCurve curve = easingFor(none);
    QCOMPARE(curve.valueForProgress(1.0), 1.0);
}

void TestTheme::sporeWrapsToTheBottom_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("y");
    QTest::newRow("inside") << 0.4 << 0.4;
    QTest::newRow("negative fraction") << -0.25 << 0.75;
    // Taking off the next lower whole number works for any count of turns: -3.25 - (-4) = 0.75.
    QTest::newRow("several turns down") << -3.25 << 0.75;
    // The upper end is not part of the range, so 1 is already the start of the next turn.
    QTest::newRow("exactly one") << 1.0 << 0.0;
    // Here -1e-18 + 1 rounds to exactly 1.0 in a double, which lies outside the range. The
    // function has to turn that into 0.
    QTest::newRow("tiny negative") << -1e-18 << 0.0;
}

void TestTheme::sporeWrapsToTheBottom() {
    QFETCH(double, v);
    QFETCH(double, y);
    const double wrapped = ParticleMotion::wrapUnit(v);
    QVERIFY(wrapped >= 0.0 && wrapped < 1.0);
    QVERIFY2(std::abs(wrapped - y) < 1e-12, qPrintable(QString::number(wrapped)));
}

// Recomputes the path of every particle on a 700 by 500 area. Seed 5000, for example, starts at
// (350, 250) with size 1 + 2.5 · 0.9624 = 3.406 and ends near (299.3, 475.4).
void TestTheme::burstStartsAtTheCentreAndEndsLowAndSmall() {
    const double w = 700, h = 500;
    const auto start = ParticleMotion::burstFrame(0.0, 2.2);
    QVERIFY(start);
    // The frame is empty at the full lifetime, so the end is sampled one millionth before it. The
    // tolerances below allow for that remainder.
    const auto end = ParticleMotion::burstFrame(2.2 * 0.999999, 2.2);
    QVERIFY(end);
    for (const Seeded& s : ParticleTables::burstParticles()) {
        const auto p0 = ParticleMotion::burstParticle(s, *start, w, h);
        QCOMPARE(p0.centre, QPointF(w / 2, h / 2));
        // At time zero nothing has moved or faded yet, so the start values are compared directly
        // and not within a chosen margin.
        QCOMPARE(p0.size, 1.0 + 2.5 * s.c);
        QCOMPARE(p0.alpha, 0.6 + 0.4 * s.d);

        const auto p1 = ParticleMotion::burstParticle(s, *end, w, h);
        // Field a picks the direction and b the distance, from 60 up to 320 pixels. For seed 5000
        // that is 1.76 radians and 269.7 pixels.
        const double theta = 2 * std::numbers::pi * s.a;
        const double travel = 60 + 260 * s.b;
        QVERIFY(std::abs(p1.centre.x() - (w / 2 + std::cos(theta) * travel)) < 1e-3);
        // The factor 0.7 flattens the circle into an ellipse, and the added 40 pixels let the
        // whole burst sink, as y grows downwards.
        QVERIFY(std::abs(p1.centre.y() - (h / 2 + 0.7 * std::sin(theta) * travel + 40)) < 1e-3);
        // Particles shrink to 40% of their first size while they fade out.
        QVERIFY(std::abs(p1.size - 0.4 * (1.0 + 2.5 * s.c)) < 1e-5);
        QVERIFY(p1.alpha < 1e-5);
    }
}

void TestTheme::burstIsEmptyOnceItHasPlayed_data() {
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("draws");
    QTest::newRow("just fired") << 0.0 << true;
    QTest::newRow("half way") << 1.1 << true;
    // The lifetime itself is already outside, so the burst stops drawing at 2.2 and not one frame
    // later.
    QTest::newRow("at the lifetime") << 2.2 << false;
    QTest::newRow("long ago") << 3600.0 << false;
}

void TestTheme::burstIsEmptyOnceItHasPlayed() {
    QFETCH(double, elapsed);
    QFETCH(bool, draws);
    QCOMPARE(ParticleMotion::burstFrame(elapsed, 2.2).has_value(), draws);
}

void TestTheme::reduceMotionSources() {
    // The environment override wins, in the spellings people type.
    const QByteArray saved = qgetenv("HALCYRA_REDUCE_MOTION");
    // The upper-case entry shows that case is ignored. Both the override and the final answer are
    // asked, so the override must also win over the desktop's setting.
    for (const char* on : {"1", "true", "ON", "yes"}) {
        qputenv("HALCYRA_REDUCE_MOTION", on);
        QCOMPARE(ReduceMotion::environmentOverride(), std::optional<bool>(true));
        QCOMPARE(ReduceMotion::read(), true);
    }
    for (const char* off : {"0", "false", "off"}) {
        qputenv("HALCYRA_REDUCE_MOTION", off);
        QCOMPARE(ReduceMotion::read(), false);
    }
    // An unknown word counts as no override, neither on nor off.
    qputenv("HALCYRA_REDUCE_MOTION", "maybe");
    QCOMPARE(ReduceMotion::environmentOverride(), std::nullopt);
    // A null array means that the variable was not set, which is different from set but empty; the
    // first is undone by removing it, the second by writing it back.
    if (saved.isNull())
        qunsetenv("HALCYRA_REDUCE_MOTION");
    else
        qputenv("HALCYRA_REDUCE_MOTION", saved);

    // GNOME's enable-animations is the opposite of reduce motion.
    QCOMPARE(ReduceMotion::fromGnomeEnableAnimations("false\n"), std::optional<bool>(true));
    // The value is read as a line of command output, so its line break must not matter.
    QCOMPARE(ReduceMotion::fromGnomeEnableAnimations("true\n"), std::optional<bool>(false));
    // An error message is not an answer, so the setting stays unknown and is not taken as off.
    QCOMPARE(ReduceMotion::fromGnomeEnableAnimations("No such schema"), std::nullopt);

    // KDE turns animations off with a zero duration factor.
    QTemporaryDir dir;
    const QString path = dir.filePath("kdeglobals");
    // Asked before anything is written: a missing file leaves the setting unknown.
    QCOMPARE(ReduceMotion::fromKdeGlobals(path), std::nullopt);
    // Truncating removes the earlier text, so no old key survives. The file closes as the lambda
    // ends, which flushes it before it is read.
    auto write = [&](const QByteArray& text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Another group comes first, so the key has to be looked up under its own group.
    write("[General]\nColorScheme=Breeze\n\n[KDE]\nAnimationDurationFactor=0\n");
    QCOMPARE(ReduceMotion::fromKdeGlobals(path), std::optional<bool>(true));
    // Only zero turns animations off; a factor of one half shortens them and still counts as
    // motion.
    write("[KDE]\nAnimationDurationFactor=0.5\n");
    QCOMPARE(ReduceMotion::fromKdeGlobals(path), std::optional<bool>(false));
    // The group is there but the key is not, which must not be read as a factor of zero.
    write("[KDE]\nSingleClick=false\n");
    QCOMPARE(ReduceMotion::fromKdeGlobals(path), std::nullopt);
}

void TestTheme::fontsAreInstalledAndSymbolsHaveGlyphs() {
    // The three text designs come from Debian packages too; a missing one silently falls back.
    for (const char* family : {"Inter", "JetBrains Mono", "Comfortaa"})
        QVERIFY2(QFontInfo(QFont(QString::fromLatin1(family))).family() == QLatin1String(family),
                 family);
    // Qt replaces a missing font without any error, so the family that was really chosen is
    // compared with the one asked for. Otherwise the glyph checks below would look into some other
    // font.
    QFont font(QStringLiteral("Material Icons"));
    QVERIFY2(QFontInfo(font).family() == QStringLiteral("Material Icons"),
             "the Material Icons font (fonts-material-design-icons-iconfont) is not installed");
    const QFontMetrics metrics(font);
    QStringList names = SymbolTable::knownSymbols();
    // Each category's symbol must be in the table, so the loop below covers its glyph as well.
    for (CleanupCategory category : allCategories())
        QVERIFY2(names.contains(symbolName(category)), qPrintable(symbolName(category)));
    for (const QString& name : names) {
        const QString glyph = SymbolTable::glyph(name);
        // Counted in code points and not in QString units, where a character beyond U+FFFF takes
        // two.
        QCOMPARE(glyph.toUcs4().size(), 1);
        QVERIFY2(metrics.inFontUcs4(glyph.toUcs4().first()),
                 qPrintable(name + " -> " + SymbolTable::materialName(name)));
    }
    // An unknown name gives empty text and not a replacement glyph.
    QVERIFY(SymbolTable::glyph(QStringLiteral("no.such.symbol")).isEmpty());
}

void TestTheme::shadowBlurFallsOffAcrossTheEdge() {
    // A 100x60 rectangle with 30 px of room around it, blurred with sigma 10.
    const QImage mask = blurredRoundedRect(QSize(160, 120), 30, 0.0, 10.0);
    // Takes x before y, although the row is fetched first; the mask has one byte per pixel.
    auto at = [&](int x, int y) { return int(mask.constScanLine(y)[x]); };
    // The centre is 30 pixels, or three sigma, from the nearest edges, so it stays close to 255.
    QVERIFY2(at(80, 60) > 240, qPrintable(QString::number(at(80, 60))));
    // On a straight edge half of the blur falls inside the rectangle, which gives about 128.
    QVERIFY2(std::abs(at(30, 60) - 128) < 20, qPrintable(QString::number(at(30, 60))));
    // Nearly three sigma outside the edge, where the shadow should have faded to almost nothing
    // before the image ends.
    QVERIFY2(at(1, 60) < 8, qPrintable(QString::number(at(1, 60))));
    QVERIFY(at(20, 60) < at(30, 60) && at(30, 60) < at(40, 60));
    // Symmetric: the same fall-off on the right and at the bottom.
    QVERIFY(std::abs(at(129, 60) - at(30, 60)) <= 3);
    // Mirrored pixels: 129 is 159 - 30 across, and 89 is 119 - 30 down.
    QVERIFY(std::abs(at(80, 89) - at(80, 30)) <= 3);
}

void TestTheme::shadersNeedTheirResourcesAndAShaderRenderer() {
    // The resources must be present on every platform, even where the shaders cannot run.
    for (const char* name : {"radar", "nebula", "hologram", "glitch"})
        QVERIFY2(QFile::exists(shaderResourcePath(QString::fromLatin1(name))), name);
    // The tests run offscreen, on Qt's software renderer, where ShaderEffect does nothing.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen" ||
        qEnvironmentVariable("QT_QUICK_BACKEND") == u"software")
        QVERIFY(!shadersAvailable());
}

// Fonts need a GUI application, so this test cannot use the variant without one.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
