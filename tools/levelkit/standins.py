"""Minimal vehicles and HUD so that the gameplay scene loads and plays before the real vehicle
and HUD prefabs exist. Their roots, child order and the ids the scene refers to match the
tables at the top of make-levels."""

from levelkit.kit import Ids, box_collider
from levelkit.mesh import Mesh

GEOMETRY = {
    # preset: axles (z), track, wheel radius, mount height, chassis size, chassis centre, colour
    "truck": ([2.6, -1.6], 2.0, 0.55, 0.77, (2.5, 2.4, 7.5), (0, 1.6, 0.3), (0.36, 0.4, 0.22)),
    "jeep": ([1.3, -1.3], 1.6, 0.4, 0.62, (1.8, 1.4, 4.2), (0, 1.1, 0), (0.42, 0.45, 0.25)),
    "trailer truck": ([3.2, -1.8, -3.1], 2.1, 0.55, 0.77, (2.5, 2.6, 10.0), (0, 1.7, 0),
                      (0.3, 0.34, 0.2)),
    "tank": ([2.0, 1.0, 0.0, -1.0, -2.0], 2.8, 0.45, 0.64, (3.4, 1.6, 4.6), (0, 1.4, 0),
             (0.28, 0.33, 0.18)),
    "tank-transport truck": ([3.4, -1.6, -2.9, -4.2], 2.2, 0.55, 0.77, (2.6, 2.6, 11.0),
                             (0, 1.7, -0.4), (0.33, 0.36, 0.22)),
    "bike": ([0.72, -0.72], 0.0, 0.33, 0.52, (0.4, 0.9, 1.9), (0, 0.85, 0), (0.2, 0.22, 0.15)),
}


def body_mesh(size, center, colour):
    m = Mesh()
    m.box(center, size, colour, top=(colour[0] * 0.8, colour[1] * 0.8, colour[2] * 0.8))
    m.box((center[0], center[1] + size[1] / 2 + 0.02, center[2] + size[2] * 0.3),
          (size[0] * 0.6, 0.04, size[2] * 0.2), (0.9, 0.8, 0.1))
    return m


def ground_vehicle(preset, mesh_path, with_passenger=False, with_cargo=False):
    axles, track, radius, mount, size, center, _ = GEOMETRY[preset]
    ids = Ids(10)
    children = [{"id": ids(), "name": "Body", "components": [
        {"id": ids(), "type": "MeshRenderer",
         "fields": {"mesh_asset": mesh_path, "materials": ["materials/kit/vertex_colour.json"]}}]}]
    sides = [0.0] if track == 0 else [-track / 2, track / 2]
    wheels = [(x, z) for z in axles for x in sides]
    for i in range(5):
        if i < len(wheels):
            x, z = wheels[i]
            children.append({"id": ids(), "name": f"Wheel{i}",
                             "transform": {"position": [x, mount, z]},
                             "components": [{"id": ids(), "type": "WheelCollider",
                                             "fields": {"radius": radius,
                                                        "suspension_distance": 0.3}}]})
        else:
            children.append({"id": ids(), "name": f"Part{i}"})
    extra = []
    for x, z in wheels[5:]:
        extra.append({"id": ids(), "name": "Wheel", "transform": {"position": [x, mount, z]},
                      "components": [{"id": ids(), "type": "WheelCollider",
                                      "fields": {"radius": radius, "suspension_distance": 0.3}}]})
    children.append({"id": ids(), "name": "Axles", "children": extra})
    children.append({"id": ids(), "name": "IntroCamera",
                     "transform": {"position": [4.5, 2.5, 7.0], "rotation": [12, 215, 0]},
                     "components": [{"id": ids(), "type": "Camera",
                                     "fields": {"far_clip": 1000, "depth": 2}}]})
    if with_passenger:
        children.append({"id": 500, "name": "PassengerInBike", "active": False,
                         "transform": {"position": [0, 0.9, -0.5]}})
    if with_cargo:
        children.append({"id": 600, "name": "Cargo", "transform": {"position": [0, 3.3, -1.2]},
                         "components": [
                             {"id": ids(), "type": "MeshRenderer",
                              "fields": {"mesh_asset": "meshes/kit/crate.json",
                                         "materials": ["materials/kit/vertex_colour.json"]}},
                             box_collider(ids, (1.3, 1.3, 1.3), (0, 0.6, 0), trigger=True),
                             {"id": 601, "type": "CargoFallTriggerScript"}]})
    return {"object": {"id": 1, "name": "Vehicle", "tag": "Player", "components": [
        {"id": 2, "type": "Rigidbody", "fields": {"interpolate": True}},
        box_collider(ids, size, center),
        {"id": 3, "type": "VehicleController", "fields": {"preset": preset}}],
        "children": children}}


def ship():
    ids = Ids(10)
    m_children = [{"id": ids(), "name": f"Part{i}"} for i in range(7)]
    m_children.insert(0, {"id": ids(), "name": "Hull", "tag": "Submarine", "components": [
        {"id": ids(), "type": "MeshRenderer",
         "fields": {"mesh_asset": "meshes/kit/cruise_ship.json",
                    "materials": ["materials/kit/vertex_colour.json"]}},
        box_collider(ids, (22, 6, 110), (0, 3, 0))]})
    m_children = m_children[:7]
    m_children.append({"id": ids(), "name": "IntroCamera", "transform": {"position": [0, 30, -90]},
                       "components": [{"id": ids(), "type": "Camera", "fields": {"depth": 2}}]})
    return {"object": {"id": 1, "name": "Ship", "tag": "Player", "components": [
        {"id": 2, "type": "Rigidbody", "fields": {"is_kinematic": True, "use_gravity": False}}],
        "children": m_children}}


def helicopter():
    ids = Ids(10)
    return {"object": {"id": 1, "name": "HelicopterData", "children": [
        {"id": 200, "name": "HeliModal", "tag": "Player", "components": [
            {"id": ids(), "type": "Rigidbody",
             "fields": {"is_kinematic": True, "use_gravity": False, "interpolate": True}},
            box_collider(ids, (2.4, 2.2, 5.0), (0, 1.6, 0)),
            {"id": ids(), "type": "MeshRenderer",
             "fields": {"mesh_asset": "meshes/kit/helicopter_dummy.json",
                        "materials": ["materials/kit/vertex_colour.json"]}}],
         "children": [{"id": 300, "name": "Rotors", "children": [
             {"id": ids(), "name": "Spin", "active": False}]}]}]}}


def hud():
    """The gameplay canvas; `ids` maps the names the scene uses to ids in this prefab, and
    `bindings` lists (button component id, target, operation) for the scene to bind."""
    ids = Ids(1000)
    named = {}
    bindings = []

    def obj(name, key=None, active=True, components=(), children=(), pos=None, size=None):
        oid = ids()
        if key:
            named[key] = oid
        o = {"id": oid, "name": name}
        if not active:
            o["active"] = False
        comps = [{"id": ids(), "type": "RectTransform",
                  "fields": {"anchored_position": list(pos or (0, 0)),
                             "size_delta": list(size or (160, 60))}}] + list(components)
        o["components"] = comps
        if children:
            o["children"] = list(children)
        return o

    def text(value, key=None, font=28):
        cid = ids()
        if key:
            named[key] = cid
        return {"id": cid, "type": "Text", "fields": {"text": value, "font_size": font}}

    def button(name, target, operation, pos, key=None, label=None, active=True, size=(160, 60)):
        cid = ids()
        bindings.append((cid, target, operation))
        img = {"id": ids(), "type": "Image", "fields": {"color": [0.15, 0.2, 0.1, 0.85]}}
        label_obj = obj("Label", components=[text(label or name, font=24)], size=size)
        return obj(name, key, active, [img, {"id": cid, "type": "Button"}], [label_obj], pos, size)

    def dialog(name, key, buttons, title):
        children = [obj("Title", components=[text(title, font=40)], pos=(0, 120), size=(600, 60))]
        children += buttons
        bg = {"id": ids(), "type": "Image", "fields": {"color": [0.05, 0.08, 0.04, 0.9]}}
        return obj(name, key, False, [bg], children, size=(700, 420))

    panel = obj("Panel", children=[
        obj("ObjectiveText", "objective_text", components=[text("objective", font=30)],
            size=(620, 160)),
        button("OK", "controller", "Ok_dailoug_pressed", (0, -140))], size=(660, 360))
    panel_children = [obj("Title", components=[text("Objective", font=40)], pos=(0, 140),
                          size=(600, 60)), panel]
    root_children = [
        obj("ObjectiveDialog", "objective", False,
            [{"id": ids(), "type": "Image", "fields": {"color": [0.05, 0.08, 0.04, 0.9]}}],
            panel_children, size=(720, 440)),
        dialog("PauseDialog", "pause", [
            button("Resume", "controller", "resume_game_play", (0, 40)),
            button("Settings", "controller", "resume_on_settings", (0, -30)),
            button("Restart", "controller", "restart_game_play", (-120, -110)),
            button("Home", "controller", "home", (120, -110))], "Paused"),
        dialog("LevelFail", "fail", [
            button("Restart", "controller", "restart_game_play", (-120, -100)),
            button("Home", "controller", "home", (120, -100))], "Mission Failed"),
        dialog("TimesUpFail", "times_up", [
            button("Restart", "controller", "restart_game_play", (-120, -100)),
            button("Home", "controller", "home", (120, -100))], "Time's Up"),
        dialog("LevelComplete", "complete", [
            button("Next", "controller", "next_button_pressed", (-120, -100)),
            button("Home", "controller", "home", (120, -100))], "Mission Complete"),
        dialog("RateUsDialog", "rate_us", [
            button("RateUs", "controller", "RateUsClicked", (-200, -100), label="Rate us"),
            button("NotNow", "controller", "NotNowClicked", (0, -100), label="Not now"),
            button("Dislike", "controller", "dislikeClicked", (200, -100))], "Enjoying the duty?"),
        obj("LevelFailText", "fail_text", False, [text("Level Failed", font=48)],
            size=(600, 80)),
        obj("HitCountBox", "hit_box", children=[
            obj("Count", components=[text("0/3", font=28)], size=(120, 50))],
            pos=(-820, 420), size=(140, 60)),
        button("PauseButton", "controller", "pause_game_play", (880, 470), "gp_1", "II",
               size=(90, 90)),
        button("CameraButton", "controller", "change_camera_prespective", (880, 360), "gp_2",
               "Cam", size=(90, 90)),
        button("ResetJeepButton", "controller", "ResetJeep", (880, 250), "gp_3", "Reset",
               size=(90, 90)),
        button("HornButton", "controller", "HornSoundClicked", (880, 140), "gp_4", "Horn",
               size=(90, 90)),
        obj("Accelerate", "accelerate", False, [text("Drive", font=24)], pos=(780, -400)),
        obj("Brake", "brake", False, [text("Brake", font=24)], pos=(580, -400)),
        obj("ShipLeft", "ship_left", False, [text("Left", font=24)], pos=(-780, -400)),
        obj("ShipRight", "ship_right", False, [text("Right", font=24)], pos=(-580, -400)),
        obj("Drvcontrol", "drv_control", False),
        obj("Helicontrol", "heli_control", False),
        obj("SubmarineControls", "submarine_controls", False),
        obj("ResetButton", "reset_button"),
        obj("TimerText", "timer", components=[
            text("", "timer_text", font=40),
            {"id": ids(), "type": "Animation", "fields": {"play_automatically": False}}],
            pos=(0, 480), size=(220, 70)),
        button("WatchVideo", "countdown", "WatchVideoClicked", (0, 400), "watch_video",
               "+90 s", active=False),
        obj("VideoNotAvailable", "video_not_available", False,
            [text("Video not available", font=26)], pos=(0, 330), size=(400, 50)),
        obj("ParkingBar", "parking_bar", False,
            [{"id": ids(), "type": "Image",
              "fields": {"fill_amount": 0, "type": "filled", "fill_method": "horizontal",
                         "color": [0.1, 0.9, 0.3, 1]}}],
            pos=(0, 250), size=(400, 30)),
    ]
    prefab = {"object": {"id": 1, "name": "Canvas", "components": [
        {"id": 2, "type": "Canvas"}], "children": root_children}}
    return prefab, named, bindings
