"""Object and component ids inside one scene or prefab."""


class Ids:
    """Hands out `first`, `first + 1`, ... one a call."""

    def __init__(self, first=1):
        self.next = first

    def __call__(self):
        value = self.next
        self.next += 1
        return value
