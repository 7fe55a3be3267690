"""Ids inside the gameplay HUD prefab (prefabs/hud/gameplay_hud.json) that the level scene
refers to: make-kit-prefabs gives them to the HUD's objects and components, make-levels points
the scene at them. content/prefabs/README.md lists them with the rest of the HUD."""

GAMEPLAY_SCRIPT = 10   # the object the level architectures' GamePlayScript points at
GAMEPLAY_HANDLER = 11  # its Gameplay_Script_Handler
TIME_SCRIPT = 12       # its TimeScript, the countdown

RESET_BUTTON = 204
PARKING_BAR = 260
SPEEDOMETER = 280

DRV_CONTROL = 300
PEDAL_ANIMATION = 301  # carcontrolbuttonsanim, on DRV_CONTROL
LEFT_PEDAL = 310
RIGHT_PEDAL = 320
RACE_PEDAL = 330
BRAKE_PEDAL = 340
HAND_BRAKE_PEDAL = 350

HELICONTROL = 400
CONTROL_PANEL = 401  # on HELICONTROL
HELI_SPEED_UP = 430
HELI_SPEED_DOWN = 440

SUBMARINE_CONTROLS = 500
SUBMARINE_CONTROLLER = 501  # on SUBMARINE_CONTROLS
SUBMARINE_UP = 520
SUBMARINE_DOWN = 530


def pointer_events(control):
    """The PointerEvents component of a pedal or button held down."""
    return control + 1
