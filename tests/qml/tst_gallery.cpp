#include <QColor>
#include <QDir>
#include <QEasingCurve>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(Halcyra_ThemePlugin)

namespace {

const QUrl galleryUrl(QStringLiteral("qrc:/qt/qml/Halcyra/Theme/Gallery.qml"));

// The palette's lime, as the gallery's prominent buttons are filled with it.
bool looksLime(QRgb p) {
    return qGreen(p) > 170 && qGreen(p) > qRed(p) && qGreen(p) > 2 * qBlue(p);
}

} // namespace

class TestGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shaderPathIsDecidedByTheRenderer();
    void grabGallery();
    void buttonStates();
    void checkStates();
    void cardShadowOnlyWhenLit();
    void reduceMotionStillsTheAtmosphere();
    void nebulaMovesInOneFramePerStep();

private:
    QQuickItem* find(const char* objectName) const;
    bool shadersAvailable() const;
    std::unique_ptr<QQuickItem> create(const QByteArray& qml);

    std::unique_ptr<QQuickView> view_;
};

void TestGallery::initTestCase() {
    view_ = std::make_unique<QQuickView>();
    view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_->setColor(Qt::black);
    view_->setSource(galleryUrl);
    QVERIFY2(
        view_->status() == QQuickView::Ready,
        qPrintable(view_->errors().isEmpty() ? QString() : view_->errors().first().toString()));
    view_->resize(1240, 800);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

void TestGallery::cleanupTestCase() {
    view_.reset();
}

// Repeater delegates are not QObject children, so walk the visual tree.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Whether any visible item in the tree has something to draw.
bool drawsSomething(QQuickItem* item) {
    if (!item->isVisible())
        return false;
    if (item->flags() & QQuickItem::ItemHasContents)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), drawsSomething);
}

// A named part inside a component.
QQuickItem* part(QQuickItem* item, const char* objectName) {
    QQuickItem* found = item ? findItem(item, QString::fromLatin1(objectName)) : nullptr;
    if (!found)
        qWarning("no part %s", objectName);
    return found;
}

QQuickItem* TestGallery::find(const char* objectName) const {
    return findItem(qobject_cast<QQuickItem*>(view_->rootObject()),
                    QString::fromLatin1(objectName));
}

bool TestGallery::shadersAvailable() const {
    QQmlComponent probe(view_->engine());
    probe.setData(
        "import QtQml\nimport Halcyra.Theme\nQtObject { property bool on: Shaders.available }",
        QUrl());
    std::unique_ptr<QObject> object(probe.create());
    return object && object->property("on").toBool();
}

std::unique_ptr<QQuickItem> TestGallery::create(const QByteArray& qml) {
    QQmlComponent component(view_->engine());
    component.setData("import QtQuick\nimport Halcyra.Theme\n" + qml, QUrl());
    auto item = std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(component.create()));
    if (!item)
        qWarning() << component.errors();
    else
        item->setParentItem(view_->contentItem());
    return item;
}

void TestGallery::shaderPathIsDecidedByTheRenderer() {
    const QString expected = qEnvironmentVariable("HALCYRA_EXPECT_SHADERS");
    if (expected.isEmpty())
        QSKIP("HALCYRA_EXPECT_SHADERS not set");
    QCOMPARE(shadersAvailable(), expected == u"1");
    // The radar dish is only shown on the shader path.
    QCOMPARE(find("radar")->isVisible(), expected == u"1");
}

void TestGallery::grabGallery() {
    // Let the clocks run a little so the burst, spores and hologram are mid-flight.
    QTest::qWait(1200);
    const QImage image = view_->grabWindow();
    QCOMPARE(image.size(), QSize(1240, 800));
    const QString path = QDir(QStringLiteral(HALCYRA_GALLERY_OUTPUT_DIR))
                             .filePath(shadersAvailable() ? QStringLiteral("gallery-shaders.png")
                                                          : QStringLiteral("gallery-fallback.png"));
    QVERIFY(image.save(path));
    qInfo("gallery saved to %s", qPrintable(path));

    // Deep space: the picture is dark overall.
    double luminance = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            luminance += qGray(image.pixel(x, y));
    luminance /= (image.height() / 8) * (image.width() / 8);
    QVERIFY2(luminance > 3 && luminance < 80, qPrintable(QString::number(luminance)));

    // A prominent lime button is filled with lime just inside its left end.
    QQuickItem* button = find("normalButton0");
    QVERIFY(button);
    const QPointF inside = button->mapToScene(QPointF(8, button->height() / 2));
    const QRgb pixel = image.pixel(inside.toPoint());
    QVERIFY2(looksLime(pixel), qPrintable(QColor(pixel).name()));

    // The disabled one is drawn at 0.35 opacity: far darker at the same place.
    QQuickItem* disabled = find("disabledButton0");
    const QRgb dim =
        image.pixel(disabled->mapToScene(QPointF(8, disabled->height() / 2)).toPoint());
    QVERIFY2(qGreen(dim) < qGreen(pixel) * 0.6, qPrintable(QColor(dim).name()));
}

void TestGallery::buttonStates() {
    // A disabled prominent button shows no glow and is drawn at 0.35.
    QQuickItem* disabled = find("disabledButton0");
    QVERIFY(disabled);
    QCOMPARE(disabled->opacity(), 0.35);
    QCOMPARE(part(disabled, "glow")->opacity(), 0.0);

    // A prominent enabled button glows; hovering raises the glow.
    QQuickItem* prominent = find("normalButton0");
    QQuickItem* prominentHover = find("hoverButton0");
    QTRY_COMPARE(part(prominent, "glow")->opacity(), 0.45);
    QTRY_COMPARE(part(prominentHover, "glow")->opacity(), 0.75);
    QVERIFY(!part(prominent, "plainFill")->isVisible());

    // A plain button has a 1-point border and a faint fill that doubles under the pointer.
    QQuickItem* plain = find("normalButton1");
    QQuickItem* plainFill = part(plain, "plainFill");
    QVERIFY(plainFill->isVisible());
    QCOMPARE(plainFill->property("border").value<QObject*>()->property("width").toReal(), 1.0);
    QCOMPARE(part(plain, "glow")->opacity(), 0.0);
    const QColor normal = plainFill->property("color").value<QColor>();
    QVERIFY(qAbs(normal.alphaF() - 0.07) < 0.005);
    QQuickItem* hoverFill = part(find("hoverButton1"), "plainFill");
    QTRY_VERIFY(qAbs(hoverFill->property("color").value<QColor>().alphaF() - 0.14) < 0.005);

    // Only the capsule answers the pointer, not the corners of its rectangle.
    QVERIFY(plain->contains(QPointF(plain->width() / 2, plain->height() / 2)));
    QVERIFY(plain->contains(QPointF(plain->height() / 2, 2)));
    QVERIFY(!plain->contains(QPointF(1, 1)));
    QVERIFY(!plain->contains(QPointF(plain->width() - 1, plain->height() - 1)));

    // Pressed: scaled to 0.96 about the centre.
    QTRY_VERIFY(qAbs(find("pressedButton1")->scale() - 0.96) < 1e-6);
    QCOMPARE(plain->scale(), 1.0);
}

void TestGallery::checkStates() {
    QQuickItem* none = find("checkNone0");
    QQuickItem* some = find("checkSome0");
    QQuickItem* all = find("checkAll0");
    QVERIFY(none && some && all);
    QCOMPARE(part(none, "ring")->opacity(), 0.45);
    QCOMPARE(part(none, "glow")->opacity(), 0.0);
    QCOMPARE(part(none, "fill")->width(), 0.0);
    QCOMPARE(part(none, "glyph")->opacity(), 0.0);

    QTRY_COMPARE(part(some, "fill")->width(), 18.0);
    QTRY_COMPARE(part(all, "ring")->opacity(), 0.9);
    QTRY_COMPARE(part(all, "glow")->opacity(), 0.7);
    const QString minus = part(some, "glyph")->property("text").toString();
    const QString check = part(all, "glyph")->property("text").toString();
    QCOMPARE(minus, QString(QChar(0xe15b)));
    QCOMPARE(check, QString(QChar(0xe5ca)));

    // The QML spring carries the oscillator's curve and settling time.
    QQmlComponent springComponent(view_->engine());
    springComponent.setData("import Halcyra.Theme\nSpring { response: 0.25; dampingFraction: 0.7 }",
                            QUrl());
    std::unique_ptr<QObject> spring(springComponent.create());
    QVERIFY2(spring, qPrintable(springComponent.errorString()));
    const auto easing = spring->property("easing").value<QEasingCurve>();
    QCOMPARE(easing.type(), QEasingCurve::BezierSpline);
    const int duration = spring->property("duration").toInt();
    QVERIFY2(duration > 250 && duration < 1000, qPrintable(QString::number(duration)));
    const double peakAt = 0.25 / std::sqrt(1 - 0.7 * 0.7) / 2; // half a damped period
    QVERIFY(std::abs(easing.valueForProgress(peakAt * 1000 / duration) - 1.046) < 0.01);

    // A change of state springs rather than jumps.
    auto box = create("GlowCheck { checkState: 0 }");
    QVERIFY(box);
    box->setProperty("checkState", 2);
    QVERIFY(box->property("on").toReal() < 0.5);
    QTRY_COMPARE(box->property("on").toReal(), 1.0);
}

void TestGallery::cardShadowOnlyWhenLit() {
    QQuickItem* unlit = find("unlitCard0");
    QQuickItem* lit = find("litCard1");
    QVERIFY(unlit && lit);
    QCOMPARE(part(unlit, "shadow")->opacity(), 0.0);
    QQuickItem* shadow = part(lit, "shadow");
    QTRY_COMPARE(shadow->opacity(), 0.18);
    // Six points below the card, centred horizontally.
    const QPointF cardCentre = lit->mapToScene(QPointF(lit->width() / 2, lit->height() / 2));
    const QPointF shadowCentre =
        shadow->mapToScene(QPointF(shadow->width() / 2, shadow->height() / 2));
    QCOMPARE(shadowCentre - cardCentre, QPointF(0, 6));
}

void TestGallery::reduceMotionStillsTheAtmosphere() {
    auto spores = create("SporeField { width: 400; height: 300; reduceMotion: true }");
    auto burst = create("BurstView { width: 400; height: 300; reduceMotion: true;"
                        " fired: new Date() }");
    auto nebula = create("NebulaBackground { width: 400; height: 300; reduceMotion: true }");
    auto holo = create("HoloText { text: \"42 GB\"; reduceMotion: true }");
    auto glitch = create("HoloText { text: \"42 GB\"; reduceMotion: true; glitching: true }");
    QVERIFY(spores && burst && nebula && holo && glitch);
    QVERIFY(!drawsSomething(spores.get()));
    QVERIFY(!drawsSomething(burst.get()));
    QTest::qWait(300);
    QCOMPARE(nebula->property("time").toReal(), 0.0);
    QCOMPARE(holo->property("time").toReal(), 0.0);
    // Glitching text keeps moving where the shaders draw it.
    if (shadersAvailable())
        QTRY_VERIFY(glitch->property("time").toReal() > 0.0);

    // Without reduce motion the same burst plays, and a burst long past draws nothing.
    auto live = create("BurstView { width: 400; height: 300; reduceMotion: false;"
                       " fired: new Date() }");
    auto old = create("BurstView { width: 400; height: 300; reduceMotion: false;"
                      " fired: new Date(Date.now() - 5000) }");
    QVERIFY(drawsSomething(live.get()));
    QVERIFY(old->property("elapsed").toReal() >= 2.2);
}

// Each step of the nebula's time costs one frame, and that frame shows the step: every frame
// redraws the whole window on the software renderer, so a second one per step doubles the cost of
// the window at rest.
void TestGallery::nebulaMovesInOneFramePerStep() {
    if (!shadersAvailable())
        QSKIP("the drawn nebula has no texture of its own");
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setColor(Qt::black);
    view.resize(400, 300);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Halcyra.Theme\n"
                      "NebulaBackground { anchors.fill: parent; reduceMotion: true }",
                      QUrl());
    std::unique_ptr<QQuickItem> nebula(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY(nebula);
    nebula->setParentItem(view.contentItem());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
    // Until the first frames are out; nothing moves by itself under reduce motion.
    for (int quiet = 0; quiet < 3; ++quiet) {
        frames.clear();
        QTest::qWait(300);
        if (frames.isEmpty())
            break;
    }
    QVERIFY(frames.isEmpty());
    // What the X server shows: the last frame the window swapped.
    auto shown = [&] { return view.screen()->grabWindow(view.winId()).toImage(); };
    const QImage before = shown();

    for (const double time : {40.0, 80.0}) {
        nebula->setProperty("time", time);
        QTRY_VERIFY(!frames.isEmpty());
        QTest::qWait(300);
        QCOMPARE(frames.count(), 1);
        frames.clear();
    }
    QVERIFY(shown() != before);
}

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
