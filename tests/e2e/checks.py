"""What every scenario module shares: a registry of scenarios by name, the
checks they make, and running one of them for CTest."""


class Scenarios(dict):
    """Scenarios by name; used as a decorator, it registers the function."""

    def __call__(self, function):
        self[function.__name__] = function
        return function


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


def report(name, run):
    """Runs `run()` for the scenario `name`; the process exit status."""
    try:
        run()
    except AssertionError as failure:
        print(f"FAILED {name}: {failure}")
        return 1
    print(f"passed {name}")
    return 0
