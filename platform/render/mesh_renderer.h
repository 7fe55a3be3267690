#pragma once

// Draws one of the primitive meshes with a list of materials, one slot per sub-mesh: slot i
// draws sub-mesh i. A primitive is one sub-mesh; a mesh from content names its sub-meshes
// (`sub_meshes`). Slots past the last sub-mesh draw the last sub-mesh again, on top, each with
// its own material; a sub-mesh whose slot is missing or null is not drawn. draws() lists the
// result. The materials are shared: changing one changes every renderer that shares it.
// material() gives this renderer a copy of its own first.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class Engine;
class SceneObject;

// Unit-sized, centred on the object: a cube of side 1, a sphere of diameter 1, a cylinder and
// a capsule 2 high and 1 across along Y, a plane of 10 x 10 in XZ facing +Y.
enum class PrimitiveMesh { kCube, kSphere, kCylinder, kCapsule, kPlane };

std::string_view primitive_mesh_name(PrimitiveMesh mesh);

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::kCube;
    // A mesh from content, drawn in place of `mesh` when set; its sub-meshes are the slots.
    std::shared_ptr<const Mesh> mesh_asset;
    std::vector<std::shared_ptr<Material>> materials;
    // Empty for a primitive.
    std::vector<std::string> sub_meshes;

    struct SlotDraw {
        std::size_t sub_mesh = 0;
        std::size_t slot = 0;
        std::shared_ptr<Material> material;
    };
    // At least 1.
    std::size_t sub_mesh_count() const {
        if (mesh_asset) {
            return std::max<std::size_t>(1, mesh_asset->sub_meshes.size());
        }
        return sub_meshes.empty() ? 1 : sub_meshes.size();
    }
    // What a backend draws, in slot order.
    std::vector<SlotDraw> draws() const;
    // Mesh to world as drawn this frame: the object's render pose (Transform::render_matrix),
    // which an interpolating body blends between physics steps.
    Mat4 render_matrix() const;

    // The first material, or nullptr.
    std::shared_ptr<Material> shared_material() const;
    void set_shared_material(std::shared_ptr<Material> material);
    // The first material as this renderer's own: a copy of the shared one, made on the first
    // call (nullptr when there is none).
    std::shared_ptr<Material> material();
    // Makes `material` the first one and this renderer's own.
    void set_material(std::shared_ptr<Material> material);

    void on_enable() override;

private:
    // The copy material() made, as long as it is still the first; whatever else stands first
    // (a list written back, a shared material set) is shared.
    std::weak_ptr<Material> own_first_;
};

// A new active object named after the mesh ("Cube", "Sphere", ...) with a MeshRenderer using
// the engine's default material: the last root of the current scene, or the last child of
// `parent`. Colliders belong to physics and are not added here.
SceneObject& create_primitive(Engine& engine, PrimitiveMesh mesh, SceneObject* parent = nullptr);

// "cube", "sphere", "cylinder", "capsule" or "plane".
// A mesh file under the content folder, by its path; null for none.
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static std::string type_name() { return "mesh file"; }
    static Status read(const FieldValue& v, std::shared_ptr<const Mesh>& out, LoadContext& context);
    static std::string write(const std::shared_ptr<const Mesh>& value) {
        return value ? detail::write_string(value->file()) : std::string("null");
    }
};

template <>
struct FieldCodec<PrimitiveMesh> {
    static std::string type_name() { return "primitive_mesh"; }
    static Status read(const FieldValue& v, PrimitiveMesh& out, LoadContext& context);
    static std::string write(PrimitiveMesh value) {
        return detail::write_string(primitive_mesh_name(value));
    }
};

}  // namespace platform
