"""Ids inside the vehicle prefabs (prefabs/vehicles/) that the level scene refers to:
make-kit-prefabs gives them to the vehicles' objects and components, make-levels points the
scene at them. content/prefabs/README.md lists them with the rest."""

VEHICLE_CONTROLLER = 4   # on the root of every ground vehicle
TRUCK_CARGO_SCRIPT = 55  # the truck's CargoFallTriggerScript, on Load/Cargo
BIKE_PASSENGER = 62      # the bike's Crew/Passenger

HELI_MODAL = 10             # the helicopter's body
HELICOPTER_CONTROLLER = 13  # on HELI_MODAL
