"""How a scenario fails, and what it prints on its way."""


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def log(message):
    print(message, flush=True)
