-- operator name taken, adding
-- expect: query
select count(*) from Users where U_Name='O''Brien'
GO
-- operator name taken by another operator, editing
-- expect: query
select count(*) from Users where U_Name='O''Brien' and id<>'093512'
GO
