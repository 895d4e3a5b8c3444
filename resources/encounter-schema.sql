-- The encounter: the fight the turn order runs, kept in the party file beside the roster and
-- the items, so that closing the program, a crash or a week's break loses nothing of it.
-- Characters are named by their roster record's ID (Table1.ID).
--
--   Encounter           one row: the round, whether its first turn was taken, whose turn it is
--                       (and its place in the order, should that record be gone), the number
--                       of the turn now running, whether numbered monsters of one batch take
--                       one turn, and a turn passed on because its character was deleted
--   EncounterActed      who has had a turn in this round, and who had before a turn was passed
--   EncounterDelayed    the characters out of the order, delaying, in the order they delayed
--   EncounterEffect     every effect: its target, what it is (one of the fifteen conditions
--                       and/or a text), its source, its ongoing damage and regeneration, what
--                       ends it, its saving throw bonus, what follows a failed save, the turn it
--                       came in, whether its condition's box was the master's before it, and
--                       whether a player's save against it waits for an answer
--   EncounterDeathSave  a player character's death save failures since its last rest, whether
--                       it is dead, and whether a death save waits for an answer
--   EncounterRecharge   the recharge powers of NPCs, used or ready
--
-- Every table has an INTEGER PRIMARY KEY, so that the history records each change row by row
-- and a change is written, and checked against what was read, one row at a time.
-- There is no foreign key to Table1: the program itself removes the rows of a character it
-- deletes in the same step, and ends an effect whose source another program deleted, so that
-- the end is logged and the condition box it held is unticked; a constraint would instead stop
-- other programs deleting a roster record, or delete rows behind the program's back. Nor is
-- there an index beyond the keys: the program reads the whole encounter at once and looks
-- nothing up in the file, and every index would be one more write in each turn.
-- Numbers are checked to be whole numbers and texts to be texts, so that every row another
-- program can write is one the program reads as it stands.

CREATE TABLE Encounter (
    ID           INTEGER PRIMARY KEY CHECK (ID = 1),
    Round        INTEGER NOT NULL DEFAULT 1
                 CHECK (typeof(Round) = 'integer' AND Round BETWEEN 1 AND 2147483647),
    Begun        BOOLEAN NOT NULL DEFAULT 0 CHECK (Begun IN (0, 1)),
    CurrentID    INTEGER CHECK (CurrentID IS NULL OR typeof(CurrentID) = 'integer'),
    CurrentPlace INTEGER NOT NULL DEFAULT 0
                 CHECK (typeof(CurrentPlace) = 'integer' AND CurrentPlace >= 0),
    -- The turns begun so far, the one running included: 0 before the first Next Turn.
    Turn         INTEGER NOT NULL DEFAULT 0 CHECK (typeof(Turn) = 'integer' AND Turn >= 0),
    Grouped      BOOLEAN NOT NULL DEFAULT 0 CHECK (Grouped IN (0, 1)),
    -- The current character was deleted: its turn passed from PassedFrom to PassedTo in round
    -- PassedRound, and comes back to it should the record come back while that turn runs.
    PassedFrom   INTEGER CHECK (PassedFrom IS NULL OR typeof(PassedFrom) = 'integer'),
    PassedTo     INTEGER CHECK (PassedTo IS NULL OR typeof(PassedTo) = 'integer'),
    PassedRound  INTEGER CHECK (PassedRound IS NULL OR
                                (typeof(PassedRound) = 'integer' AND
                                 PassedRound BETWEEN 1 AND 2147483647)),
    CHECK ((PassedFrom IS NULL) = (PassedTo IS NULL) AND (PassedTo IS NULL) = (PassedRound IS NULL))
);
INSERT INTO Encounter (ID) VALUES (1);

CREATE TABLE EncounterActed (
    CharacterID   INTEGER PRIMARY KEY,
    ThisRound     BOOLEAN NOT NULL DEFAULT 1 CHECK (ThisRound IN (0, 1)),
    BeforePassing BOOLEAN NOT NULL DEFAULT 0 CHECK (BeforePassing IN (0, 1)), -- see PassedFrom
    CHECK (ThisRound OR BeforePassing)
);

CREATE TABLE EncounterDelayed (
    CharacterID INTEGER PRIMARY KEY,
    Place       INTEGER NOT NULL CHECK (typeof(Place) = 'integer') -- the earliest to delay lowest
);

CREATE TABLE EncounterEffect (
    ID                  INTEGER PRIMARY KEY,
    TargetID            INTEGER NOT NULL CHECK (typeof(TargetID) = 'integer'),
    Condition           VARCHAR(11) CHECK (Condition IN (
                            'Blinded', 'Dazed', 'Dominated', 'Dying', 'Helpless', 'Immobilized',
                            'Marked', 'Petrified', 'Prone', 'Restrained', 'Slowed', 'Stunned',
                            'Surprised', 'Unconscious', 'Weakened')),
    Text                VARCHAR(255) NOT NULL DEFAULT ''
                        CHECK (typeof(Text) = 'text' AND length(Text) <= 255),
    SourceID            INTEGER CHECK (SourceID IS NULL OR typeof(SourceID) = 'integer'), -- none: the target times it
    OngoingAmount       INTEGER CHECK (OngoingAmount IS NULL OR
                                       (typeof(OngoingAmount) = 'integer' AND
                                        OngoingAmount BETWEEN 1 AND 2147483647)),
    OngoingType         VARCHAR(255) CHECK (OngoingType IS NULL OR
                                            (typeof(OngoingType) = 'text' AND
                                             length(OngoingType) <= 255)),
    Regeneration        INTEGER NOT NULL DEFAULT 0
                        CHECK (typeof(Regeneration) = 'integer' AND
                               Regeneration BETWEEN 0 AND 2147483647),
    Duration            VARCHAR(18) NOT NULL CHECK (Duration IN (
                            'start of next turn', 'end of next turn', 'save ends',
                            'end of encounter', 'until removed')),
    SaveBonus           INTEGER NOT NULL DEFAULT 0
                        CHECK (typeof(SaveBonus) = 'integer' AND SaveBonus BETWEEN -99 AND 99),
    -- What follows a failed save: a text ('' for none), with or without a condition.
    FailedSaveCondition VARCHAR(11) CHECK (FailedSaveCondition IN (
                            'Blinded', 'Dazed', 'Dominated', 'Dying', 'Helpless', 'Immobilized',
                            'Marked', 'Petrified', 'Prone', 'Restrained', 'Slowed', 'Stunned',
                            'Surprised', 'Unconscious', 'Weakened')),
    FailedSaveText      VARCHAR(255) CHECK (FailedSaveText IS NULL OR
                                            (typeof(FailedSaveText) = 'text' AND
                                             length(FailedSaveText) <= 255)),
    -- The number of the turn (Encounter.Turn) running when it was added.
    AddedInTurn         INTEGER NOT NULL DEFAULT 0
                        CHECK (typeof(AddedInTurn) = 'integer' AND AddedInTurn >= 0),
    KeepsBox            BOOLEAN NOT NULL DEFAULT 0 CHECK (KeepsBox IN (0, 1)),
    SaveDue             BOOLEAN NOT NULL DEFAULT 0 CHECK (SaveDue IN (0, 1)),
    -- An effect is something: a condition, a text, ongoing damage or regeneration.
    CHECK (Condition IS NOT NULL OR length(trim(Text)) > 0 OR OngoingAmount IS NOT NULL OR
           Regeneration > 0),
    -- Ongoing damage has an amount and a type ('' for damage of no type), or neither.
    CHECK ((OngoingAmount IS NULL) = (OngoingType IS NULL)),
    -- Only what a save ends has something follow a failed save, and that is something.
    CHECK (FailedSaveText IS NULL OR
           (Duration = 'save ends' AND
            (FailedSaveCondition IS NOT NULL OR length(trim(FailedSaveText)) > 0))),
    CHECK (FailedSaveCondition IS NULL OR FailedSaveText IS NOT NULL)
);

CREATE TABLE EncounterDeathSave (
    CharacterID INTEGER PRIMARY KEY,
    Failures    INTEGER NOT NULL DEFAULT 0
                CHECK (typeof(Failures) = 'integer' AND Failures BETWEEN 0 AND 3),
    Dead        BOOLEAN NOT NULL DEFAULT 0 CHECK (Dead IN (0, 1)),
    Due         BOOLEAN NOT NULL DEFAULT 0 CHECK (Due IN (0, 1))
);

CREATE TABLE EncounterRecharge (
    ID          INTEGER PRIMARY KEY,
    CharacterID INTEGER NOT NULL CHECK (typeof(CharacterID) = 'integer'),
    Name        VARCHAR(255) NOT NULL CHECK (typeof(Name) = 'text' AND length(Name) BETWEEN 1 AND 255),
    RechargeOn  INTEGER NOT NULL CHECK (typeof(RechargeOn) = 'integer' AND RechargeOn BETWEEN 1 AND 6),
    Used        BOOLEAN NOT NULL DEFAULT 0 CHECK (Used IN (0, 1))
);
