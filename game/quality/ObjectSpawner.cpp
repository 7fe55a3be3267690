/*
 * Builds a grid of primitives and a column of prefab copies once, in on_first_frame, then moves
 * the grid pieces every frame. m_Objects and m_Positions are sized together and filled at the same
 * index, and on_frame reads them in parallel, so they must keep the same length and order. Grid
 * and column pieces both go through prepare, which parents them, drops a collider and picks a
 * material. Shapes, materials and colours draw from one engine-wide random generator, so adding or
 * reordering a draw changes everything drawn after it.
 */
#include "game/quality/ObjectSpawner.h"

#include <array>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace {

// m_Positions is not registered because on_first_frame derives it again from the size and the
// spawn origin.
const auto registration =
    platform::register_component<ObjectSpawner>("ObjectSpawner")
        .field("m_MaterialList", &ObjectSpawner::m_MaterialList)
        .field("m_SpawnOrigin", &ObjectSpawner::m_SpawnOrigin)
        .field("m_LongTriangleObject", &ObjectSpawner::m_LongTriangleObject)
        .field("m_SpawnSize", &ObjectSpawner::m_SpawnSize)
        .field("m_LongTriangleSize", &ObjectSpawner::m_LongTriangleSize)
        .field("m_MaterialColorPropName", &ObjectSpawner::m_MaterialColorPropName)
        .field("m_CreateNewMaterials", &ObjectSpawner::m_CreateNewMaterials)
        .field("m_Objects", &ObjectSpawner::m_Objects)
        .field("m_Clock", &ObjectSpawner::m_Clock);

constexpr std::array<platform::PrimitiveMesh, 4> kShapes = {
    platform::PrimitiveMesh::kCapsule, platform::PrimitiveMesh::kCube,
    platform::PrimitiveMesh::kSphere, platform::PrimitiveMesh::kCylinder};
// Lower bound for hue, saturation and value alike. Saturation and value stay clear of grey and
// black, and hue starts at 108 degrees of the colour wheel, past red, orange and yellow.
constexpr float kLowestHsv = 0.3f;
// Radians between neighbouring rows; the next constant is the same between columns. The piece at i
// = 2, j = 3 runs 0.5 + 1.119 = 1.619 radians ahead of the first one.
constexpr float kRowPhase = 0.25f;
constexpr float kColumnPhase = 0.373f;
constexpr float kColumnPieceRise = 0.5f;

// Hue, saturation and value 0..1.
platform::Color hsv_to_rgb(float h, float s, float v) {
    // fmod wraps hue 1 back to 0, so the sector stays below 6. Hue 0.5 with full saturation and
    // value gives sector 3 and f = 0, hence p = 0 and q = 1, and case 3 returns cyan (0, 1, 1).
    const float sector = std::fmod(h, 1.0f) * 6.0f;
    const int i = static_cast<int>(sector);
    const float f = sector - static_cast<float>(i);
    // p is the lowest channel, q falls across the sector and t rises across it; v is the highest.
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i % 6) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

}  // namespace

void ObjectSpawner::on_first_frame() {
    // Returning here skips the column as well as the grid. on_frame still runs: it treats the
    // negative size as 0 and only turns the spawn origin.
    if (m_SpawnSize < 0) {
        engine().log().write("ObjectSpawner on " + object().path() +
                             ": m_SpawnSize must be 0 or more, found " +
                             std::to_string(m_SpawnSize));
        return;
    }
    // Widened before multiplying, since the square of a large size would overflow int.
    const auto count =
        static_cast<std::size_t>(m_SpawnSize) * static_cast<std::size_t>(m_SpawnSize);
    // Replaces whatever the registered field held with empty handles, one for each cell.
    m_Objects.assign(count, {});
    m_Positions.assign(count, {});
    const platform::Vec3 center = m_SpawnOrigin->transform().position();
    // Integer division: size 32 gives offsets -16 to 15 around the origin, while size 5 gives -2
    // to 2 and is exactly centred.
    const int half_size = m_SpawnSize / 2;
    const auto half = static_cast<float>(half_size);
    const platform::Vec3 corner = center - platform::Vec3{half, 0.0f, half};
    platform::Random& random = engine().random();
    // The seed is the engine time cut to whole seconds, so two starts within the same second begin
    // with the same random sequence.
    random.reseed(static_cast<std::uint64_t>(static_cast<std::int64_t>(engine().time().time())));

    for (int i = 0; i < m_SpawnSize; ++i) {
        for (int j = 0; j < m_SpawnSize; ++j) {
            const platform::PrimitiveMesh shape = kShapes[static_cast<std::size_t>(
                random.range(0, static_cast<int>(kShapes.size())))];
            platform::SceneObject& spawned = platform::create_primitive(engine(), shape);
            prepare(spawned);
            const std::size_t index =
                static_cast<std::size_t>(i) * static_cast<std::size_t>(m_SpawnSize) +
                static_cast<std::size_t>(j);
            // The piece is not placed here. Only its rest position is recorded, and on_frame
            // places it from that.
            m_Objects[index] = &spawned;
            m_Positions[index] =
                corner + platform::Vec3{static_cast<float>(i), 0.0f, static_cast<float>(j)};
        }
    }

    const int half_column = m_LongTriangleSize / 2;
    const platform::Vec3 base =
        center - platform::Vec3{0.0f, static_cast<float>(half_column), 0.0f};
    // The turn spreads one full circle over the column: with 50 pieces each is 7.2 degrees further
    // round than the one below. A size of 0 never enters the loop, so the division by it is not
    // reached.
    for (int k = 0; k < m_LongTriangleSize; ++k) {
        platform::Result<platform::SceneObject*> piece =
            platform::instantiate_prefab(engine(), m_LongTriangleObject);
        if (!piece) {
            engine().log().write("ObjectSpawner on " + object().path() +
                                 ": cannot copy the column piece: " + piece.error());
            // Pieces already made stay, leaving a shorter column with the same twist per piece.
            break;
        }
        platform::Transform& t = piece.value()->transform();
        t.set_position(base + platform::Vec3{0.0f, kColumnPieceRise * static_cast<float>(k), 0.0f});
        t.set_euler_angles(
            {0.0f, static_cast<float>(k) * 360.0f / static_cast<float>(m_LongTriangleSize), 0.0f});
        prepare(*piece.value());
    }
}

void ObjectSpawner::prepare(platform::SceneObject& spawned) {
    spawned.set_parent(&*m_SpawnOrigin);
    if (platform::Collider* collider = spawned.get_component<platform::Collider>()) {
        engine().destroy_immediate(*collider);
    }
    auto* renderer = spawned.get_component<platform::MeshRenderer>();
    // The piece keeps the material it came with. The empty list has to be caught before the draw
    // below, which would otherwise have no valid index to return.
    if (renderer == nullptr || m_MaterialList.empty()) {
        return;
    }
    const std::shared_ptr<platform::Material>& picked = m_MaterialList[static_cast<std::size_t>(
        engine().random().range(0, static_cast<int>(m_MaterialList.size())))];
    if (!picked) {
        return;
    }
    platform::Random& random = engine().random();
    // The copy keeps the new colour away from the list's material, which other pieces may use. The
    // three draws are separate statements because C++ does not fix the order in which function
    // arguments are evaluated.
    if (m_CreateNewMaterials) {
        auto own = std::make_shared<platform::Material>(*picked);
        const float h = random.range(kLowestHsv, 1.0f);
        const float s = random.range(kLowestHsv, 1.0f);
        const float v = random.range(kLowestHsv, 1.0f);
        own->set_color(m_MaterialColorPropName, hsv_to_rgb(h, s, v));
        renderer->set_material(std::move(own));
    } else {
        renderer->set_shared_material(picked);
    }
}

void ObjectSpawner::on_frame() {
    // The clock gains one physics step per frame, however long the frame took, so the wave and the
    // turning speed up with the frame rate.
    const float step = engine().time().physics_step();
    m_Clock += step;
    const std::size_t size = static_cast<std::size_t>(std::max(m_SpawnSize, 0));
    for (std::size_t i = 0; i < size && i * size < m_Objects.size(); ++i) {
        float angle = 2.0f * m_Clock + kRowPhase * static_cast<float>(i);
        for (std::size_t j = 0; j < size; ++j) {
            const std::size_t index = i * size + j;
            // A piece that is gone is skipped, but the angle still advances, so its neighbours
            // keep their phase. The height is added to the rest position and not to the last one,
            // so no drift builds up.
            if (platform::SceneObject* spawned = m_Objects[index].get()) {
                spawned->transform().set_position(m_Positions[index] +
                                                  platform::Vec3{0.0f, std::sin(angle), 0.0f});
            }
            angle += kColumnPhase;
        }
    }
    if (m_SpawnOrigin) {
        m_SpawnOrigin->transform().rotate(platform::Vec3{0.0f, 1.0f, 0.0f}, step);
    }
}
